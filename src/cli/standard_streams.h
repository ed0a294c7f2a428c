// The descriptors of standard input, output and error, kept taken for the
// whole run, one small layer per platform.
#ifndef VEZ3K_CLI_STANDARD_STREAMS_H
#define VEZ3K_CLI_STANDARD_STREAMS_H

// A standard stream that the tool was started without (`vez3k in out >&-`)
// gets a stand-in that fails every read and write as the closed stream would,
// so that no file the tool opens takes its place: the banner would otherwise
// be written into the program file, or the keys read from the object file.
// Call it first, for standard output and standard error.
void hold_standard_streams();
// The same for standard input, which only the name entry and the inputfile
// "-" read: called before either opens anything.
void hold_standard_input();

#endif
