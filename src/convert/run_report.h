// Every line that a run shows the user once it has ended, in order, each with
// the stream it goes to. They are worded here for every front end, so that a
// front end only prints them.
#ifndef VEZ3K_CONVERT_RUN_REPORT_H
#define VEZ3K_CONVERT_RUN_REPORT_H

#include "object_text_warnings.h"
#include "run_warnings.h"
#include "shown_path.h"

#include <cstddef>

enum class report_stream : unsigned char { standard_output, standard_error };
// A note tells what the user may want to know about a good program; unlike a
// warning, it points at nothing that will not work.
enum class report_kind : unsigned char { failure, warning, note };

// The longest line: a warning about a line of the object text, after the
// input's path at its longest shown and the line's number; or the reason why
// the input holds no program, which words such a warning after its line's
// number and what --compiled cannot do.
constexpr std::size_t no_program_reason_capacity = sizeof(warning_text::text) + 64;
constexpr std::size_t cause_line_capacity = shown_path_most + 32 + no_program_reason_capacity;
// Or the line on a file left beside the output: the output's path and that
// file's name, each at its longest shown, and why it is there.
constexpr std::size_t left_line_capacity = 2 * shown_path_most + 160;
constexpr std::size_t report_line_capacity =
    cause_line_capacity > left_line_capacity ? cause_line_capacity : left_line_capacity;
// The failure message and its cause, the file left beside the output, the
// name's three warnings and the output's, the input's (the object text's, or
// the one about machine code), the one about a TI-84 Plus CE program, then
// the notes on the header left out and on the program's size.
constexpr std::size_t report_line_most = 8 + object_text_warning_most + 2;

struct report_line {
    report_stream stream;
    report_kind kind;
    // The line of the object text the line is about, from 1; 0 for a line
    // about anything else.
    unsigned long long object_text_line;
    char text[report_line_capacity];  // without its line break
};

struct run_report {
    report_line lines[report_line_most];
    std::size_t count;
};

// The failure message on standard output and its cause on standard error,
// "vez3k: PATH: REASON", then what was left beside the output, then the
// warnings on standard error:
// "PATH:LINE: warning: TEXT" for a line of the object text, "vez3k: warning:
// TEXT" for anything else; then "vez3k: note: TEXT". Warnings that fail a
// --strict run come first, and the message that says so after them.
void describe_run(const run_facts& facts, run_report& out);

#endif
