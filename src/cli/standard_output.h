// Standard output goes through a buffer of the tool's own and is handed on
// where the user must see it (before the name entry, and once the run is
// over), so that a run prints with one write, and a write that fails is
// caught with its reason where it fails.
#ifndef VEZ3K_CLI_STANDARD_OUTPUT_H
#define VEZ3K_CLI_STANDARD_OUTPUT_H

// Before anything is printed.
void buffer_standard_output();
// Hands on what is buffered. False when a write failed, now or before.
bool flush_standard_output();
// Last: hands on what is left, and says on standard error when anything
// written to standard output was lost. The exit status stays the run's: it
// tells of the program file.
void finish_standard_output();

#endif
