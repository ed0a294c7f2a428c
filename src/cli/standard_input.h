// Standard input, byte by byte, for the console layers: the keys of a
// terminal in raw mode, or the bytes of redirected input. How far ahead it
// is read is decided in standard_input.cpp alone; each platform gives only
// the plain operations below.
#ifndef VEZ3K_CLI_STANDARD_INPUT_H
#define VEZ3K_CLI_STANDARD_INPUT_H

// What standard_input_next_byte returns when no byte will come any more.
constexpr int standard_input_ended = -1;

// Forgets whatever an earlier entry left unread.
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

// Given by each console layer: reads up to limit bytes into bytes and returns
// how many; 0 or less at the end of the input or when it cannot be read. It
// blocks until at least one byte is there.
int read_standard_input(unsigned char* bytes, int limit);
// True when standard input is an ordinary file whose position can be set
// back, so that it may be read ahead.
bool standard_input_can_be_set_back();
// Moves standard input's position count bytes back.
void set_standard_input_back(int count);

#endif
