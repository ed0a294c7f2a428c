// Standard input, byte by byte, for the console layers: the keys of a
// terminal in raw mode, or the bytes of redirected input. How far ahead it
// is read is decided in standard_input.cpp alone, over the plain operations
// that each platform gives in standard_input_platform.h.
#ifndef VEZ3K_CLI_STANDARD_INPUT_H
#define VEZ3K_CLI_STANDARD_INPUT_H

// What standard_input_next_byte returns when no byte will come any more.
constexpr int standard_input_ended = -1;

// Starts an entry: standard input passes its bytes as they are, and whatever
// an earlier entry left unread is forgotten.
void standard_input_start();
// The next byte, 0 to 255, or standard_input_ended.
int standard_input_next_byte();
// True when the next byte must first be read, so asking for it may block.
bool standard_input_must_read();
// The byte last returned is returned again by the next call.
void standard_input_put_back();
// Leaves standard input just after the last byte returned, so that whatever
// reads it after the tool gets the rest.
void standard_input_finish();

#endif
