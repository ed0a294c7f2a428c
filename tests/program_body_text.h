// A program body as the bytes it holds, for comparing it with a string.
#ifndef VEZ3K_TESTS_PROGRAM_BODY_TEXT_H
#define VEZ3K_TESTS_PROGRAM_BODY_TEXT_H

#include "convert/program.h"

#include <string>

inline std::string body_text(const program_body& body)
{
    return std::string(reinterpret_cast<const char*>(body.bytes), body.length);
}

#endif
