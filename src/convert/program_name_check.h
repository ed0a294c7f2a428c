// Whether a name can name a program on the calculator, whose menus list only
// the names that calculator.h describes.
#ifndef VEZ3K_CONVERT_PROGRAM_NAME_CHECK_H
#define VEZ3K_CONVERT_PROGRAM_NAME_CHECK_H

#include "program.h"

#include <cstddef>

// What keeps the calculator's menus from reaching a name: nothing, no
// character at all, or the first character they do not take.
struct program_name_problem {
    enum class kind : unsigned char { none, empty, character };
    kind what;
    std::size_t position;  // of the character, from 0
};

program_name_problem find_program_name_problem(const program_name& name);

// A one-line warning that shows the name and the problem found in it.
void describe_program_name_problem(const program_name& name, const program_name_problem& problem, char* text,
                                   std::size_t capacity);

// Both at once: false when the name is one the calculator takes; otherwise
// true, with the warning in text.
bool describe_program_name_problem(const program_name& name, char* text, std::size_t capacity);

#endif
