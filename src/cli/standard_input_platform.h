// The plain operations on standard input that standard_input.cpp builds on,
// one file per platform: standard_input_posix.cpp and
// standard_input_windows.cpp.
#ifndef VEZ3K_CLI_STANDARD_INPUT_PLATFORM_H
#define VEZ3K_CLI_STANDARD_INPUT_PLATFORM_H

// Makes standard input pass its bytes as they are, with no translation of
// line ends and no end-of-file character. True when it is an ordinary file
// whose position can be set back, so that it may be read ahead.
bool prepare_standard_input();
// Reads up to limit bytes into bytes and returns how many; 0 or less at the
// end of the input or when it cannot be read. It blocks until at least one
// byte is there.
int read_standard_input(unsigned char* bytes, int limit);
// Moves standard input's position count bytes back.
void set_standard_input_back(int count);

#endif
