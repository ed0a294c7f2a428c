// Whether a program reaches where the calculator runs no code.
#ifndef VEZ3K_CONVERT_CODE_SIZE_CHECK_H
#define VEZ3K_CONVERT_CODE_SIZE_CHECK_H

#include "program.h"

#include <cstddef>

// False when the body's machine code and data all lie below C000h;
// otherwise true, with a one-line note that says where code must end.
// compiled: the body is the machine code itself, not its digits.
bool describe_code_size(const program_body& body, bool compiled, char* text, std::size_t capacity);

// The same for a program of so many bytes of machine code and data.
bool describe_code_bytes(std::size_t bytes, char* text, std::size_t capacity);

#endif
