// --test, --decode and the listing of a program file: what the command line
// does with program files that it reads, where a conversion writes one.
#ifndef VEZ3K_CLI_PROGRAM_FILE_COMMANDS_H
#define VEZ3K_CLI_PROGRAM_FILE_COMMANDS_H

#include "command_line.h"
#include "convert/byte_stream.h"

// Tests every file the line names; the highest status of them.
int test_program_files(const command_line& line);

// Writes the machine code of the line's first operand into its second.
int decode_program_file(const command_line& line);

// --listing of a program file, which source reads from its first byte: the
// code that --decode would write, listed on standard output, then on
// standard error the findings and why nothing was listed, as --decode says
// them; the status that --decode would end with.
int list_program_file(const char* path, byte_source& source, bool strict);

#endif
