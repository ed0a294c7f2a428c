// Whether a name can name a program on the calculator, whose menus list only
// the names that calculator.h describes.
#ifndef VEZ3K_CONVERT_PROGRAM_NAME_CHECK_H
#define VEZ3K_CONVERT_PROGRAM_NAME_CHECK_H

#include "program.h"

#include <cstddef>

// False when the name is one the calculator takes; otherwise true, with a
// one-line warning that shows the name and what is wrong with it in text.
bool describe_program_name_problem(const program_name& name, char* text, std::size_t room);

#endif
