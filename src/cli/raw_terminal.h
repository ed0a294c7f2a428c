// Standard input's terminal, key by key, for the POSIX console.
#ifndef VEZ3K_CLI_RAW_TERMINAL_H
#define VEZ3K_CLI_RAW_TERMINAL_H

// Puts standard input's terminal into raw mode: keys one at a time, unchanged,
// not echoed, and raising no signal but the interrupt. A signal that ends the
// tool meanwhile puts the terminal back and ends the entry's line on screen
// (a descriptor, or -1 for none). False when standard input is no terminal,
// or the terminal refused; nothing is changed then.
bool take_terminal(int screen);
// The terminal as it was found, and every signal's action as it was.
void give_terminal_back();
// The key that ended the input at the terminal as it was found, which raw
// mode turns into a key like any other: its end-of-file character (Ctrl-D
// unless stty says otherwise), or -1 when it had none.
int terminal_end_of_file_key();

#endif
