// The keyboard and screen that the name entry works with, one small layer per
// platform. Codes are those of a PC console: Enter is 0x0D, Backspace 0x08,
// and a cursor or function key arrives as 0x00 followed by its key code.
#ifndef VEZ3K_CLI_CONSOLE_H
#define VEZ3K_CLI_CONSOLE_H

// What console_read_code returns when no key will come any more (redirected
// input at its end, or a terminal that went away).
constexpr int console_input_ended = -1;

// Starts the entry: keys are read one at a time, without echo and without
// Ctrl-C ending the run. Whatever it changes, console_close puts back, and so
// does a signal that ends the process before that.
void console_open();
// The next code, or console_input_ended.
int console_read_code();
// Shows one code at the cursor, as the console shows it: 0x07 rings the bell,
// 0x08 moves one place left, 0x0A one line down, any other code is its screen
// character. The echo goes to the screen, never to standard output.
void console_echo(unsigned char code);
void console_close();

#endif
