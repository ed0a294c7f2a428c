// A name given whole, as a name argument is: its first 8 characters name the
// program, and a longer one is cut, with a warning that shows what was left
// out.
#ifndef VEZ3K_CONVERT_PROGRAM_NAME_ARGUMENT_H
#define VEZ3K_CONVERT_PROGRAM_NAME_ARGUMENT_H

#include "program.h"

#include <cstddef>

// The first program_name_length characters of the argument, zero bytes after
// them. Each is taken as it is, but the Greek theta in UTF-8, which is one
// character, stored as the calculator's theta.
program_name name_from_argument(const char* argument);

// False when the whole argument fits in a name; otherwise true, with a
// one-line warning that shows the argument and the name it was cut to, both
// escaped as the name's other warning escapes them.
bool describe_cut_name(const char* argument, char* text, std::size_t room);

#endif
