// Standard input, byte by byte, for the console layers: the keys of a
// terminal in raw mode, or the bytes of redirected input. How far ahead it
// is read is decided in standard_input.cpp alone; each platform gives only
// the plain read below.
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

// Given by each console layer: reads up to limit bytes into bytes and returns
// how many; 0 or less at the end of the input or when it cannot be read. It
// blocks until at least one byte is there.
int read_standard_input(unsigned char* bytes, int limit);

#endif
