// What the command line asks for. Options stand anywhere before "--", as GNU
// tools take them, so that one tacked onto the end of a make rule counts;
// every argument before "--" that starts with '-' is taken as an option, so
// that a mistyped one is never taken for a name or a file. A name or a path
// that starts with '-' is given after "--".
#ifndef VEZ3K_CLI_COMMAND_LINE_H
#define VEZ3K_CLI_COMMAND_LINE_H

#include "convert/conversion_run.h"
#include "convert/file_comment.h"

enum class command_action : unsigned char {
    convert,
    show_usage,  // fewer than two operands
    show_help,
    show_version,
    refuse_option,   // an option the tool does not know
    refuse_operand,  // more operands than the input, the output and the name
    // The input is standard input, and no name was given: the entry would
    // read its keys from the object text.
    refuse_entry,
    // -l, --listing: the program listed for typing in, from one input.
    list,
    // --comment=TEXT with a text that the file's comment cannot hold.
    refuse_comment,
    test_files,      // --test FILE...
    decode_file,     // --decode INPUT.8xp OUTPUT
    refuse_to_test,  // --test without a file, or --decode without its two
    // --listing beside --test or --decode: each is a run of its own.
    refuse_listing_beside,
};

// The input, the output and the name: the most operands a run takes.
constexpr int operands_used = 3;

struct command_line {
    command_action action;
    run_options options;
    bool quiet;  // no banner
    int operand_count;
    const char* operands[operands_used];   // the first operands_used of them
    const char* refused;                   // the unknown option, or the first operand too many
    file_comment_problem comment_problem;  // for refuse_comment
    // What --test and --decode read their operands from, which may be more
    // than operands_used: every argument, and where "--" stood (0 for none).
    int argument_count;
    char** arguments;
    int options_end;
};

// The index into line.arguments of the first operand at or after from, or
// line.argument_count when there is none: --test takes every operand.
int next_operand(const command_line& line, int from);

// "-" as an operand: the inputfile "-" is standard input, the outputfile "-"
// standard output.
bool names_a_standard_stream(const char* operand);

// arguments[0] is the tool's own name. Before "--", the first of --help,
// --version and an unknown option decides whatever follows it; the operands
// are judged only once every option is read.
command_line read_command_line(int argument_count, char** arguments);

#endif
