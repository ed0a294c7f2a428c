/*
 * Turns the facts of a finished run into the finished lines a front end prints, each with its
 * stream and kind. describe_run empties the report and calls the add_ functions in the order the
 * user reads the lines; they word a text in a local buffer and append it through next_line, so the
 * order of calls is the order of output. Nothing here decides which warnings apply:
 * find_run_warnings does, and the functions only skip what it did not set. The report is a fixed
 * array filled without a bounds check, so report_line_most must cover the longest sequence
 * describe_run can produce.
 */
#include "run_report.h"

#include "binary_reader.h"
#include "code_size_check.h"
#include "given_program_name.h"
#include "program_name_check.h"

#include <cstdio>

namespace {

const char* failure_message(run_status status)
{
    // Every status is listed and there is no default, so a compiler that checks enum switches can
    // point out a new status without a message. The two that are no failure give null, which
    // describe_run takes as nothing to report.
    switch (status) {
    case run_status::input_not_opened:
        return "Error opening inputfile";
    case run_status::output_not_opened:
        return "Error opening outputfile";
    case run_status::input_too_large:
        return "Error inputfile too large";
    case run_status::input_not_read:
        return "Error reading inputfile";
    case run_status::output_not_written:
        return "Error writing outputfile";
    case run_status::warnings_as_errors:
        return "Error warnings treated as errors";
    case run_status::input_holds_no_program:
        return "Error inputfile holds no program";
    case run_status::written:
    case run_status::usage_shown:
        break;
    }
    return nullptr;
}

report_line& next_line(run_report& out, report_stream stream, report_kind kind)
{
    // The index is not checked: a new kind of line must also be counted in report_line_most. The
    // text still holds whatever was there before, so each caller has to fill it; object_text_line
    // is reset because only warnings about a line of the object text set it afterwards.
    report_line& line = out.lines[out.count++];
    line.stream = stream;
    line.kind = kind;
    line.object_text_line = 0;
    return line;
}

void add_failure(run_report& out, const char* failure)
{
    // The bare message goes to standard output, without the tool's name; add_cause puts the
    // details on standard error.
    report_line& line = next_line(out, report_stream::standard_output, report_kind::failure);
    std::snprintf(line.text, sizeof line.text, "%s", failure);
}

// Where a warning is about: "vez3k" for the run, "PATH:LINE" for a line of
// the object text.
report_line& add_warning(run_report& out, const char* about, const char* text)
{
    // The text is passed as an argument and not as the format, so a percent sign in a path or name
    // stays as it is. An overlong line is cut to fit and still terminated.
    report_line& line = next_line(out, report_stream::standard_error, report_kind::warning);
    std::snprintf(line.text, sizeof line.text, "%s: warning: %s", about, text);
    return line;
}

constexpr const char* tool_name = "vez3k";

// The capacities are written out as words in the messages below, so a changed capacity stops the
// build here until the words follow. Two digits make a byte: 23,997 digits hold 11,998 whole
// bytes, and the 49,532 digits named below are twice 24,766, to be changed together with it.
static_assert(program_body_capacity - asm_program_prefix_length == 23997,
              "the message names the digits a program can hold");
static_assert(program_code_capacity == 11998, "the message names the bytes a program can hold");
static_assert(compiled_code_capacity == 24766, "the message names the bytes a compiled program can hold");
static_assert(object_text_limit == 16u * 1024 * 1024, "the message names the longest input");

// Why the input was too large: the digits it holds (the bytes, for machine
// code), or its length. compiled: held to a compiled program's capacity.
void describe_too_large(const input_excess& excess, bool machine_code, bool compiled, char* text,
                        std::size_t capacity)
{
    const char* program = compiled ? "a compiled program" : "a program";
    // The length is tested first because it is the reason whatever the input's form. Otherwise
    // most_digits counts digits in both forms, and machine code halves it: 24,000 gives "11,998
    // bytes a program can: 12000", where digits give "23,997 digits a program can: 24000".
    if (excess.too_long) {
        std::snprintf(text, capacity, "is longer than 16 MiB");
    } else if (machine_code) {
        std::snprintf(text, capacity, "holds more than the %s bytes %s can: %llu",
                      compiled ? "24,766" : "11,998", program,
                      static_cast<unsigned long long>(excess.most_digits / 2));
    } else {
        std::snprintf(text, capacity, "holds more than the %s digits %s can: %llu",
                      compiled ? "49,532" : "23,997", program,
                      static_cast<unsigned long long>(excess.most_digits));
    }
}

// Why the input holds no program; for a line, "line N: " first. decoder:
// the option that decodes the digits.
void describe_no_program(const no_program_reason& why, const char* decoder, char* text, std::size_t capacity)
{
    // As large as a warning's own text. The words put before it take at most 64 characters, as in
    // "line N: --compiled cannot decode the record: " with a 20-digit N (5 + 20 + 2 + 10 + 27),
    // which is what no_program_reason_capacity adds.
    char finding[sizeof(warning_text::text)];
    using kind = no_program_reason::kind;
    switch (why.what) {
    case kind::object_text:
        describe_object_text_finding(why.finding, finding, sizeof finding);
        if (why.finding.line != 0) {
            std::snprintf(text, capacity, "line %llu: %s", why.finding.line, finding);
        } else {
            std::snprintf(text, capacity, "%s", finding);
        }
        break;
    case kind::undecodable:
        describe_object_text_finding(why.finding, finding, sizeof finding);
        std::snprintf(text, capacity, "line %llu: %s cannot decode the record: %s", why.finding.line, decoder,
                      finding);
        break;
    case kind::undecodable_after_end:
        // This kind carries its line in why.line and has no finding to word, unlike the two above.
        std::snprintf(text, capacity, "line %llu: %s cannot decode the line after the end record", why.line,
                      decoder);
        break;
    case kind::header_alone:
        std::snprintf(text, capacity,
                      "holds the header of a compiled program (BB %02X) and no code after it: assemble the "
                      "program's code after the header",
                      why.header_second_byte);
        break;
    // Leaves text untouched; the caller's buffer starts empty, and add_cause then adds no line.
    case kind::none:
        break;
    }
}

// "vez3k: PATH: REASON", for the file the failure is about.
void add_cause(run_report& out, const run_facts& facts)
{
    const char* path = facts.input_path;
    // Stays empty when no case below finds a reason, which is the sign to add no line at all.
    char reason[no_program_reason_capacity] = "";
    switch (facts.status) {
    case run_status::input_too_large:
        describe_too_large(facts.excess, facts.machine_code, facts.compiled_capacity, reason, sizeof reason);
        break;
    case run_status::input_holds_no_program:
        describe_no_program(facts.no_program, facts.listing ? "--listing" : "--compiled", reason,
                            sizeof reason);
        break;
    case run_status::output_not_opened:
    case run_status::output_not_written:
        // Only the path differs from the input's failures; the wording of the system's reason is
        // shared by falling through.
        path = facts.output_path;
        [[fallthrough]];
    case run_status::input_not_opened:
    case run_status::input_not_read:
        if (const char* described = describe_file_failure(facts.cause)) {
            // What became of the output, where known, follows the reason after a colon; null
            // leaves out both the colon and the text.
            const char* after = describe_output_left(facts.cause.after);
            std::snprintf(reason, sizeof reason, "%s%s%s", described, after != nullptr ? ": " : "",
                          after != nullptr ? after : "");
        }
        break;
    case run_status::written:
    case run_status::usage_shown:
    case run_status::warnings_as_errors:
        break;
    }
    if (reason[0] == '\0') {
        return;
    }
    // show_path writes at most shown_path_most characters and a terminator, escaping bytes that
    // would not show and shortening a long path from its start.
    char shown[shown_path_most + 1];
    show_path(path, shown);
    report_line& line = next_line(out, report_stream::standard_error, report_kind::failure);
    std::snprintf(line.text, sizeof line.text, "%s: %s: %s", tool_name, shown, reason);
}

// "vez3k: PATH: ...: it stays beside it as NAME", for a file the run could
// neither remove nor put back: nothing is lost, and the user knows where.
void add_left_beside(run_report& out, const run_facts& facts)
{
    if (facts.left == nullptr || facts.left->what == left_file::none) {
        return;
    }
    // The words for the remaining kind of left file; the two kinds tested below replace them.
    const char* what = "a file that stood at its name could not be put back";
    if (facts.left->what == left_file::old_output) {
        what = "replaced, but the old file could not be removed";
    } else if (facts.left->what == left_file::new_file) {
        what = "the new file could not be removed";
    }
    char why[128] = "";
    // Error 0 means the system gave no reason, and the brackets are then left out altogether.
    if (facts.left->system_error != 0) {
        std::snprintf(why, sizeof why, " (%s)",
                      describe_file_failure(system_failure(facts.left->system_error)));
    }
    char shown[shown_path_most + 1];
    show_path(facts.output_path, shown);
    char name[shown_path_most + 1];
    show_path(facts.left->name, name);
    // After a successful run the leftover is only worth knowing, so it is a note; after any other
    // outcome it belongs to the failure.
    const report_kind kind = facts.status == run_status::written ? report_kind::note : report_kind::failure;
    report_line& line = next_line(out, report_stream::standard_error, kind);
    std::snprintf(line.text, sizeof line.text, "%s: %s: %s%s: it stays beside it as %s", tool_name, shown,
                  what, why, name);
}

void add_name_warnings(run_report& out, const given_program_name& name, const run_warnings& warnings)
{
    // One buffer serves all three warnings, since add_warning copies the text into the report
    // before the next is worded. The warnings are independent and may all appear; the first two
    // also need their describe function to return true.
    char text[name_warning_capacity];
    // Why the entry ended where it did comes first: it explains the name.
    if (warnings.name_entry_unended && describe_unended_entry(name, text, sizeof text)) {
        add_warning(out, tool_name, text);
    }
    if (warnings.name_cut && describe_cut_name(name, text, sizeof text)) {
        add_warning(out, tool_name, text);
    }
    if (warnings.name_problem.what != program_name_problem::kind::none) {
        describe_program_name_problem(name.stored, warnings.name_problem, text, sizeof text);
        add_warning(out, tool_name, text);
    }
}

void add_output_path_warning(run_report& out, const char* output_path, const run_warnings& warnings)
{
    if (!warnings.output_without_ending) {
        return;
    }
    char shown[shown_path_most + 1];
    show_path(output_path, shown);
    // The fixed words take 127 characters, so 160 beyond the longest shown path leaves room for
    // the terminator too.
    char text[shown_path_most + 160];
    std::snprintf(text, sizeof text,
                  "output file '%s' does not end in .8xp: link software recognises a program file by that "
                  "ending, and may refuse the file without it",
                  shown);
    add_warning(out, tool_name, text);
}

void add_object_text_warnings(run_report& out, const object_text_findings& findings, const char* input_path)
{
    object_text_warnings described;
    describe_object_text_warnings(findings, described);
    char shown[shown_path_most + 1];
    // Done before the count is looked at, so input_path must be a valid string even for a run
    // without such warnings.
    show_path(input_path, shown);
    for (std::size_t i = 0; i < described.count; ++i) {
        const warning_text& warning = described.warnings[i];
        if (warning.line == 0) {
            add_warning(out, tool_name, warning.text);
            continue;
        }
        // Room for the colon, a line number of up to 20 digits and the terminator: 22 of the 24
        // extra characters.
        char about[shown_path_most + 24];
        std::snprintf(about, sizeof about, "%s:%llu", shown, warning.line);
        // A front end that shows the text finds the line by this, never by
        // the words: a path may hold anything.
        add_warning(out, about, warning.text).object_text_line = warning.line;
    }
}

void add_machine_code_warning(run_report& out, const input_warnings& input)
{
    if (input.object_text_as_machine_code) {
        add_warning(out, tool_name,
                    "the input is text that starts with ':', as object text does: --binary takes its "
                    "characters as machine code; leave --binary out for the object file that TASM writes");
    }
}

void add_ce_program_warning(run_report& out, ce_program_sign sign)
{
    if (sign == ce_program_sign::none) {
        return;
    }
    char text[400];
    describe_ce_program(sign, text, sizeof text);
    add_warning(out, tool_name, text);
}

void add_note(run_report& out, const char* text)
{
    report_line& line = next_line(out, report_stream::standard_error, report_kind::note);
    std::snprintf(line.text, sizeof line.text, "%s: note: %s", tool_name, text);
}

void add_header_note(run_report& out, unsigned second_byte)
{
    char text[200];
    // Two hex digits with a leading zero, so a second byte of 5 shows as BB 05.
    std::snprintf(text, sizeof text,
                  "the program starts with BB %02X, the header of a compiled program: vez3k left it out, so "
                  "that the code lands at 9D95h as it was assembled",
                  second_byte);
    add_note(out, text);
}

void add_code_size_note(run_report& out, const program_body& body, bool compiled)
{
    char text[400];
    // False means there is nothing worth saying about the size, and no note is added.
    if (describe_code_size(body, compiled, text, sizeof text)) {
        add_note(out, text);
    }
}

}  // namespace

void describe_run(const run_facts& facts, run_report& out)
{
    // Lines are appended from here, so a report used before starts afresh.
    out.count = 0;
    const bool warnings_failed = facts.status == run_status::warnings_as_errors;
    const char* failure = failure_message(facts.status);
    // A run failed by its warnings holds its message back until they have been listed, and has no
    // separate cause to show.
    if (failure != nullptr && !warnings_failed) {
        add_failure(out, failure);
        add_cause(out, facts);
    }
    // Not tied to the status: a file can be left behind by a run that succeeded as well as by one
    // that failed.
    add_left_beside(out, facts);
    // Which warnings there are is found once, apart from their words: the
    // same that decided a --strict run.
    const run_warnings warnings = find_run_warnings(facts);
    // facts.name must not be null, whatever the status.
    add_name_warnings(out, *facts.name, warnings);
    add_output_path_warning(out, facts.output_path, warnings);
    add_object_text_warnings(out, warnings.input.object_text, facts.input_path);
    add_machine_code_warning(out, warnings.input);
    add_ce_program_warning(out, warnings.ce_program);
    // The notes concern the file written, as the name and the output's
    // ending do.
    const bool written = facts.status == run_status::written;
    // 0 stands for no header left out.
    if (written && facts.header_left_out != 0) {
        add_header_note(out, facts.header_left_out);
    }
    if (written && facts.body != nullptr) {
        add_code_size_note(out, *facts.body, facts.compiled);
    }
    if (warnings_failed) {
        add_failure(out, failure);
    }
}
