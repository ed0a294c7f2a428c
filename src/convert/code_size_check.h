// How much of a program the calculator runs: it loads an assembly program at
// 9D95h and runs no code at or above C000h, so that only the first 8,811
// bytes of a program can be code; data may lie beyond them.
#ifndef VEZ3K_CONVERT_CODE_SIZE_CHECK_H
#define VEZ3K_CONVERT_CODE_SIZE_CHECK_H

#include "program.h"

#include <cstddef>

constexpr unsigned program_load_address = 0x9D95;
constexpr unsigned code_end_address = 0xC000;
constexpr std::size_t runnable_code_most = code_end_address - program_load_address;

// False when the body's machine code and data all lie below C000h;
// otherwise true, with a one-line note that says where code must end.
// compiled: the body is the machine code itself, not its digits.
bool describe_code_size(const program_body& body, bool compiled, char* text, std::size_t room);

#endif
