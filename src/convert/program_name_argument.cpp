#include "program_name_argument.h"

#include "escaped_text.h"
#include "program_name_check.h"

#include <cstdio>
#include <cstring>

namespace {

// An argument may be as long as the system allows; the warning shows its
// first bytes, enough to recognise it, and "..." for the rest.
constexpr std::size_t shown_argument_most = 64;

// The Greek theta (U+03B8) in UTF-8: what people type for the calculator's
// theta, which they can hardly type as the '[' that stands for it.
constexpr unsigned char theta_in_utf8[] = {0xCE, 0xB8};

// One character of the name from the argument at at: the byte it is stored
// as, and how many bytes of the argument it takes.
std::size_t take_character(const unsigned char* at, unsigned char& stored)
{
    if (at[0] == theta_in_utf8[0] && at[1] == theta_in_utf8[1]) {
        stored = calculator_theta;
        return sizeof theta_in_utf8;
    }
    stored = at[0];
    return 1;
}

// How many characters of a name the whole argument holds.
std::size_t character_count(const unsigned char* at)
{
    std::size_t count = 0;
    unsigned char ignored = 0;
    while (*at != 0) {
        at += take_character(at, ignored);
        ++count;
    }
    return count;
}

}  // namespace

program_name name_from_argument(const char* argument)
{
    program_name name{};
    const auto* at = reinterpret_cast<const unsigned char*>(argument);
    for (std::size_t held = 0; held < program_name_length && *at != 0; ++held) {
        at += take_character(at, name.bytes[held]);
    }
    return name;
}

bool describe_cut_name(const char* argument, char* text, std::size_t room)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(argument);
    if (character_count(bytes) <= program_name_length) {
        return false;
    }
    const std::size_t length = std::strlen(argument);
    const bool all_shown = length <= shown_argument_most;
    char shown_argument[shown_argument_most * escaped_byte_length + 1];
    escape_bytes(bytes, all_shown ? length : shown_argument_most, shown_argument);
    // The name as it is stored, theta as the calculator's.
    const program_name name = name_from_argument(argument);
    char shown_name[program_name_length * escaped_byte_length + 1];
    escape_bytes(name.bytes, program_name_length, shown_name);
    std::snprintf(text, room, "program name '%s%s' is cut to its first %llu characters, '%s'", shown_argument,
                  all_shown ? "" : "...", static_cast<unsigned long long>(program_name_length), shown_name);
    return true;
}
