/*
 * Finds the first thing wrong with a stored program name and words it as a one-line warning. The
 * search yields a kind and a position, and the wording reads the offending byte back from the name
 * at that position, so a problem must be passed on with the same name it was found in. The last
 * function chains both steps for callers that want just the text.
 */
#include "program_name_check.h"

#include "escaped_text.h"

#include <cstdio>

namespace {

// How many characters the name holds, up to its first zero byte.
std::size_t name_length(const program_name& name)
{
    std::size_t length = 0;
    // The bound is tested first: a name of full length has no zero byte to stop at.
    while (length < program_name_length && name.bytes[length] != 0) {
        ++length;
    }
    return length;
}

// What is wrong with one character: "holds the lower-case letter 'h'".
void describe_character(unsigned char character, bool first, char* text, std::size_t capacity)
{
    char shown[escaped_byte_length + 1];
    escape_bytes(&character, 1, shown);
    // A digit is a fault in first place alone, so the position decides this wording.
    if (first && is_name_digit(character)) {
        std::snprintf(text, capacity, "starts with the digit '%s'", shown);
    } else if (character >= 'a' && character <= 'z') {
        std::snprintf(text, capacity, "holds the lower-case letter '%s'", shown);
    } else if (character == ' ') {
        std::snprintf(text, capacity, "holds a blank");
    } else if (character == '\n') {
        std::snprintf(text, capacity, "holds a line feed ('\\n')");
    } else {
        std::snprintf(text, capacity, "holds '%s'", shown);
    }
}

constexpr const char* name_rules =
    "the calculator's menus cannot reach the program; a name has 1 to 8 characters, A-Z, 0-9 and "
    "[ (theta), and starts with a letter or [";

}  // namespace

program_name_problem find_program_name_problem(const program_name& name)
{
    // Bytes after the first zero are not looked at, so they cannot make a name fail.
    const std::size_t length = name_length(name);
    if (length == 0) {
        return {program_name_problem::kind::empty, 0};
    }
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char character = name.bytes[i];
        // Digits pass from the second character on: "A1" has no problem, while "1A" stops at
        // position 0.
        if (!is_name_letter(character) && (i == 0 || !is_name_digit(character))) {
            return {program_name_problem::kind::character, i};
        }
    }
    return {program_name_problem::kind::none, 0};
}

void describe_program_name_problem(const program_name& name, const program_name_problem& problem, char* text,
                                   std::size_t capacity)
{
    switch (problem.what) {
    case program_name_problem::kind::empty:
        std::snprintf(text, capacity, "the program name is empty: %s", name_rules);
        break;
    case program_name_problem::kind::character: {
        char shown_name[program_name_length * escaped_byte_length + 1];
        escape_bytes(name.bytes, name_length(name), shown_name);
        char fault[160];
        describe_character(name.bytes[problem.position], problem.position == 0, fault, sizeof fault);
        std::snprintf(text, capacity, "program name '%s' %s: %s", shown_name, fault, name_rules);
        break;
    }
    // Leaves text untouched, so the caller must not print it.
    case program_name_problem::kind::none:
        break;
    }
}

bool describe_program_name_problem(const program_name& name, char* text, std::size_t capacity)
{
    const program_name_problem problem = find_program_name_problem(name);
    if (problem.what == program_name_problem::kind::none) {
        return false;
    }
    describe_program_name_problem(name, problem, text, capacity);
    return true;
}
