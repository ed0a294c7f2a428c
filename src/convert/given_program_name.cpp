#include "given_program_name.h"

#include "escaped_text.h"
#include "program_name_check.h"

#include <cstdio>

namespace {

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

// Keeps the first bytes of what was given, up to a terminating zero, as far
// as the warning shows them.
void keep_given_start(const unsigned char* given, given_program_name& name)
{
    std::size_t length = 0;
    while (length < shown_given_name_most && given[length] != 0) {
        name.given_start[length] = given[length];
        ++length;
    }
    name.given_start_length = length;
    name.given_whole = given[length] == 0;
}

}  // namespace

given_program_name name_from_argument(const char* argument)
{
    given_program_name name{};
    const auto* at = reinterpret_cast<const unsigned char*>(argument);
    keep_given_start(at, name);
    for (std::size_t held = 0; held < program_name_length && *at != 0; ++held) {
        at += take_character(at, name.stored.bytes[held]);
    }
    // Every character takes a byte at least: one more byte is one more
    // character.
    name.cut = *at != 0;
    return name;
}

given_program_name name_from_entry(const program_name& entered)
{
    given_program_name name{};
    name.stored = entered;
    keep_given_start(entered.bytes, name);
    return name;
}

bool describe_cut_name(const given_program_name& name, char* text, std::size_t capacity)
{
    if (!name.cut) {
        return false;
    }
    char shown_given[shown_given_name_most * escaped_byte_length + 1];
    escape_bytes(name.given_start, name.given_start_length, shown_given);
    // The name as it is stored, theta as the calculator's.
    char shown_name[program_name_length * escaped_byte_length + 1];
    escape_bytes(name.stored.bytes, program_name_length, shown_name);
    std::snprintf(text, capacity, "program name '%s%s' is cut to its first %llu characters, '%s'",
                  shown_given, name.given_whole ? "" : "...",
                  static_cast<unsigned long long>(program_name_length), shown_name);
    return true;
}
