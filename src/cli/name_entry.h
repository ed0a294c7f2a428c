// Asks for the program name at the console, key by key.
#ifndef VEZ3K_CLI_NAME_ENTRY_H
#define VEZ3K_CLI_NAME_ENTRY_H

#include "convert/program.h"

// The typed characters, ended by a zero byte.
program_name enter_program_name();

#endif
