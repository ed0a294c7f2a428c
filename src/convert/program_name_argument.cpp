#include "program_name_argument.h"

#include "escaped_text.h"

#include <cstdio>
#include <cstring>

namespace {

// An argument may be as long as the system allows; the warning shows its
// first bytes, enough to recognise it, and "..." for the rest.
constexpr std::size_t shown_argument_most = 64;

}  // namespace

program_name name_from_argument(const char* argument)
{
    program_name name{};
    for (std::size_t i = 0; i < program_name_length && argument[i] != '\0'; ++i) {
        name.bytes[i] = static_cast<unsigned char>(argument[i]);
    }
    return name;
}

bool describe_cut_name(const char* argument, char* text, std::size_t room)
{
    const std::size_t length = std::strlen(argument);
    if (length <= program_name_length) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(argument);
    const bool all_shown = length <= shown_argument_most;
    char shown_argument[shown_argument_most * escaped_byte_length + 1];
    escape_bytes(bytes, all_shown ? length : shown_argument_most, shown_argument);
    char shown_name[program_name_length * escaped_byte_length + 1];
    escape_bytes(bytes, program_name_length, shown_name);
    std::snprintf(text, room, "program name '%s%s' is cut to its first %llu characters, '%s'", shown_argument,
                  all_shown ? "" : "...", static_cast<unsigned long long>(program_name_length), shown_name);
    return true;
}
