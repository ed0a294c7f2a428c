// Asks for the program name at the console, key by key.
#ifndef VEZ3K_CLI_NAME_ENTRY_H
#define VEZ3K_CLI_NAME_ENTRY_H

#include "convert/given_program_name.h"

// Prints the prompt once the console is ready for the keys, and takes the
// name by the rule that a name argument is taken by: theta in UTF-8 is the
// calculator's theta, and what did not fit is said.
given_program_name enter_program_name();

#endif
