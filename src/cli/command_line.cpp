#include "command_line.h"

#include <cstring>

namespace {

bool is(const char* argument, const char* option)
{
    return std::strcmp(argument, option) == 0;
}

// "-" alone names a file, as it does for other tools.
bool looks_like_option(const char* argument)
{
    return argument[0] == '-' && argument[1] != '\0';
}

// The input and the output; the name after them may be left out.
constexpr int operands_to_convert = 2;

}  // namespace

command_line read_command_line(int argument_count, char** arguments)
{
    command_line line{command_action::convert, {}, 0, nullptr, nullptr};
    int next = 1;
    for (; next < argument_count && looks_like_option(arguments[next]); ++next) {
        const char* argument = arguments[next];
        if (is(argument, "--")) {
            ++next;
            break;
        }
        if (is(argument, "-h") || is(argument, "--help")) {
            line.action = command_action::show_help;
            return line;
        }
        if (is(argument, "--version")) {
            line.action = command_action::show_version;
            return line;
        }
        if (is(argument, "--strict")) {
            line.options.strict = true;
        } else if (is(argument, "--binary")) {
            line.options.binary = true;
        } else if (is(argument, "--compiled")) {
            line.options.compiled = true;
        } else {
            line.action = command_action::refuse_option;
            line.unknown_option = argument;
            return line;
        }
    }
    line.operand_count = argument_count - next;
    line.operands = arguments + next;
    if (line.operand_count < operands_to_convert) {
        line.action = command_action::show_usage;
    }
    return line;
}
