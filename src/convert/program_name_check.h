// Whether a name can name a program on the calculator: its menus list only
// names of 1 to 8 characters, the first A-Z or theta, the others A-Z, 0-9 or
// theta. Theta is 0x5B in the calculator's character set, '[' in ASCII.
#ifndef VEZ3K_CONVERT_PROGRAM_NAME_CHECK_H
#define VEZ3K_CONVERT_PROGRAM_NAME_CHECK_H

#include "program.h"

#include <cstddef>

constexpr unsigned char calculator_theta = 0x5B;

// False when the name is one the calculator takes; otherwise true, with a
// one-line warning that shows the name and what is wrong with it in text.
bool describe_program_name_problem(const program_name& name, char* text, std::size_t room);

#endif
