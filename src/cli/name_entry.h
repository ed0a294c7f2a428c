// Asks for the program name at the console, key by key.
#ifndef VEZ3K_CLI_NAME_ENTRY_H
#define VEZ3K_CLI_NAME_ENTRY_H

#include "convert/program.h"

#include <cstddef>

struct entered_name {
    // The typed characters, then zero bytes.
    unsigned char characters[program_name_length + 1];
};

// Takes at most limit - 1 characters; limit is at most program_name_length + 1.
entered_name enter_program_name(std::size_t limit);

#endif
