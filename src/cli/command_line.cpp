/*
 * Sorts the argument vector into one command_line: an action, the options and the operands. One
 * pass from left to right hands options to take_option and the rest to add_operand, and some
 * options end the pass at once. Only after the pass are the operands counted against what the
 * action needs, since an option may follow them. Operands are kept as pointers into the argument
 * vector, which must outlive the result.
 */
#include "command_line.h"

#include <cstring>

namespace {

bool is(const char* argument, const char* option)
{
    return std::strcmp(argument, option) == 0;
}

// "-" alone is an operand, as it is for other tools.
bool looks_like_option(const char* argument)
{
    // An empty argument fails the first test and so counts as an operand.
    return argument[0] == '-' && argument[1] != '\0';
}

// The input and the output; the name after them may be left out.
constexpr int operands_to_convert = 2;

// Only taken lets the reading go on; each of the others makes read_command_line return at once.
enum class option_read : unsigned char { taken, unknown, decides, refused_comment };

constexpr char comment_option[] = "--comment=";
// sizeof counts the closing zero, so 11 - 1 = 10: the text starts at argument + 10. "--comment="
// alone gives an empty text, and "--comment" without the equals sign is unknown.
constexpr std::size_t comment_option_length = sizeof comment_option - 1;

// Takes one known option into the line: decides for --help and --version,
// which answer whatever else the line holds.
option_read take_option(const char* argument, command_line& line)
{
    if (is(argument, "-h") || is(argument, "--help")) {
        line.action = command_action::show_help;
        return option_read::decides;
    }
    if (is(argument, "--version")) {
        line.action = command_action::show_version;
        return option_read::decides;
    }
    if (is(argument, "-t") || is(argument, "--test")) {
        // The action doubles as the memory of what came before: -t -d and -d -t both give
        // refuse_to_test, while -t -t stays test_files.
        line.action = line.action == command_action::decode_file ? command_action::refuse_to_test
                                                                 : command_action::test_files;
    } else if (is(argument, "-d") || is(argument, "--decode")) {
        line.action = line.action == command_action::test_files ? command_action::refuse_to_test
                                                                : command_action::decode_file;
    } else if (is(argument, "--strict")) {
        line.options.strict = true;
    } else if (is(argument, "--binary")) {
        line.options.binary = true;
    } else if (is(argument, "--compiled")) {
        line.options.compiled = true;
    } else if (is(argument, "-q") || is(argument, "--quiet")) {
        line.quiet = true;
    } else if (is(argument, "-l") || is(argument, "--listing")) {
        line.options.listing = true;
    } else if (is(argument, "--archive")) {
        line.options.flags.archived = true;
    } else if (is(argument, "--unprotected")) {
        line.options.flags.unprotected = true;
    } else if (std::strncmp(argument, comment_option, comment_option_length) == 0) {
        line.options.flags.comment = argument + comment_option_length;
        line.comment_problem = find_file_comment_problem(line.options.flags.comment);
        if (line.comment_problem.what != file_comment_problem::kind::none) {
            line.action = command_action::refuse_comment;
            return option_read::refused_comment;
        }
    } else {
        return option_read::unknown;
    }
    return option_read::taken;
}

// Counts on past the array, so that the count stays true for --test. With five operands the first
// three are stored, the fourth becomes refused and the count is 5.
void add_operand(const char* argument, command_line& line)
{
    if (line.operand_count < operands_used) {
        line.operands[line.operand_count] = argument;
    } else if (line.operand_count == operands_used) {
        line.refused = argument;
    }
    ++line.operand_count;
}

}  // namespace

bool names_a_standard_stream(const char* operand)
{
    return is(operand, "-");
}

// Must sort arguments just as read_command_line does. For "tool -t a -- -b" options_end is 3: from
// 1 it gives 2, and from 3 it skips the "--" and gives 4. Start at 1, as index 0 is the tool's
// name, and go on from the last result plus 1.
int next_operand(const command_line& line, int from)
{
    for (int next = from; next < line.argument_count; ++next) {
        const char* argument = line.arguments[next];
        const bool after_options = line.options_end != 0 && next > line.options_end;
        if (next == line.options_end) {
            continue;
        }
        if (after_options || !looks_like_option(argument)) {
            return next;
        }
    }
    return line.argument_count;
}

namespace {

// --test takes one file or more; --decode its input and its output.
void judge_file_operands(command_line& line)
{
    if (line.action == command_action::refuse_to_test) {
        return;
    }
    if (line.action == command_action::test_files) {
        if (line.operand_count == 0) {
            line.action = command_action::refuse_to_test;
        }
        return;
    }
    if (line.operand_count > operands_to_convert) {
        line.action = command_action::refuse_operand;
        // add_operand sets refused only at a fourth operand, but here the third is already too
        // many.
        line.refused = line.operands[operands_to_convert];
    } else if (line.operand_count < operands_to_convert) {
        line.action = command_action::refuse_to_test;
    }
}

}  // namespace

command_line read_command_line(int argument_count, char** arguments)
{
    // The values follow the order of the struct's fields, so a field added there needs its place
    // here.
    command_line line{command_action::convert, {}, false, 0, {}, nullptr, {}, argument_count, arguments, 0};
    bool options_ended = false;
    for (int next = 1; next < argument_count; ++next) {
        const char* argument = arguments[next];
        if (options_ended || !looks_like_option(argument)) {
            add_operand(argument, line);
            continue;
        }
        if (is(argument, "--")) {
            options_ended = true;
            // Never 0, since the loop starts at 1, which leaves 0 free to mean none. A second "--"
            // is an operand.
            line.options_end = next;
            continue;
        }
        const option_read read = take_option(argument, line);
        if (read == option_read::decides || read == option_read::refused_comment) {
            return line;
        }
        // Wherever it stands, a mistyped option is said, never taken as a
        // name or a file.
        if (read == option_read::unknown) {
            line.action = command_action::refuse_option;
            line.refused = argument;
            return line;
        }
    }
    // Comes before the operands are judged, so that -l -t without a file is refused for the pair,
    // not for the missing file.
    if (line.options.listing && line.action != command_action::convert) {
        line.action = command_action::refuse_listing_beside;
        return line;
    }
    if (line.action != command_action::convert) {
        judge_file_operands(line);
        return line;
    }
    // A listing reads one input, and writes no file.
    if (line.options.listing) {
        if (line.operand_count > 1) {
            line.action = command_action::refuse_operand;
            line.refused = line.operands[1];
        } else if (line.operand_count < 1) {
            line.action = command_action::show_usage;
        } else {
            line.action = command_action::list;
        }
        return line;
    }
    if (line.operand_count > operands_used) {
        // add_operand has already put the fourth operand in refused.
        line.action = command_action::refuse_operand;
    } else if (line.operand_count < operands_to_convert) {
        line.action = command_action::show_usage;
    } else if (line.operand_count == operands_to_convert && names_a_standard_stream(line.operands[0])) {
        // "- OUT" ends here, while "- OUT NAME" has three operands and converts.
        line.action = command_action::refuse_entry;
    }
    return line;
}
