// --test and --decode: what the command line does with program files that
// it reads, where a conversion writes one.
#ifndef VEZ3K_CLI_PROGRAM_FILE_COMMANDS_H
#define VEZ3K_CLI_PROGRAM_FILE_COMMANDS_H

#include "command_line.h"

// Tests every file the line names; the highest status of them.
int test_program_files(const command_line& line);

// Writes the machine code of the line's first operand into its second.
int decode_program_file(const command_line& line);

#endif
