#include "program_name_check.h"

#include "escaped_text.h"

#include <cstdio>

namespace {

// What is wrong with one character: "holds the lower-case letter 'h'".
void describe_character(unsigned char character, bool first, char* text, std::size_t room)
{
    char shown[escaped_byte_length + 1];
    escape_bytes(&character, 1, shown);
    if (first && is_name_digit(character)) {
        std::snprintf(text, room, "starts with the digit '%s'", shown);
    } else if (character >= 'a' && character <= 'z') {
        std::snprintf(text, room, "holds the lower-case letter '%s'", shown);
    } else if (character == ' ') {
        std::snprintf(text, room, "holds a blank");
    } else if (character == '\n') {
        std::snprintf(text, room, "holds a line feed ('\\n')");
    } else {
        std::snprintf(text, room, "holds '%s'", shown);
    }
}

constexpr const char* name_rules =
    "the calculator's menus cannot reach the program; a name has 1 to 8 characters, A-Z, 0-9 and "
    "[ (theta), and starts with a letter or [";

}  // namespace

bool describe_program_name_problem(const program_name& name, char* text, std::size_t room)
{
    std::size_t length = 0;
    while (length < program_name_length && name.bytes[length] != 0) {
        ++length;
    }
    if (length == 0) {
        std::snprintf(text, room, "the program name is empty: %s", name_rules);
        return true;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char character = name.bytes[i];
        if (is_name_letter(character) || (i > 0 && is_name_digit(character))) {
            continue;
        }
        char shown_name[program_name_length * escaped_byte_length + 1];
        escape_bytes(name.bytes, length, shown_name);
        char fault[160];
        describe_character(character, i == 0, fault, sizeof fault);
        std::snprintf(text, room, "program name '%s' %s: %s", shown_name, fault, name_rules);
        return true;
    }
    return false;
}
