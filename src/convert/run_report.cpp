#include "run_report.h"

#include "output_path_check.h"
#include "program_name_check.h"

#include <cstdio>

namespace {

const char* failure_message(run_status status)
{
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
    case run_status::written:
    case run_status::usage_shown:
        break;
    }
    return nullptr;
}

report_line& next_line(run_report& out, report_stream stream)
{
    report_line& line = out.lines[out.count++];
    line.stream = stream;
    return line;
}

// Where a warning is about: "vez3k" for the run, "PATH:LINE" for a line of
// the object text.
void add_warning(run_report& out, const char* about, const char* text)
{
    report_line& line = next_line(out, report_stream::standard_error);
    std::snprintf(line.text, sizeof line.text, "%s: warning: %s", about, text);
}

constexpr const char* tool_name = "vez3k";

void add_name_warning(run_report& out, const program_name& name)
{
    char text[400];
    if (describe_program_name_problem(name, text, sizeof text)) {
        add_warning(out, tool_name, text);
    }
}

void add_output_path_warning(run_report& out, const char* output_path)
{
    if (has_program_file_ending(output_path)) {
        return;
    }
    char shown[shown_path_most + 1];
    show_path(output_path, shown);
    char text[shown_path_most + 160];
    std::snprintf(text, sizeof text,
                  "output file '%s' does not end in .8xp: link software recognises a program file by that "
                  "ending, and may refuse the file without it",
                  shown);
    add_warning(out, tool_name, text);
}

void add_object_text_warnings(run_report& out, const object_text_check& check, const char* input_path)
{
    object_text_warnings described;
    describe_object_text_warnings(check, described);
    char shown[shown_path_most + 1];
    show_path(input_path, shown);
    for (std::size_t i = 0; i < described.count; ++i) {
        const warning_text& warning = described.warnings[i];
        if (warning.line == 0) {
            add_warning(out, tool_name, warning.text);
            continue;
        }
        char about[shown_path_most + 24];
        std::snprintf(about, sizeof about, "%s:%llu", shown, warning.line);
        add_warning(out, about, warning.text);
    }
}

}  // namespace

void describe_run(const run_facts& facts, run_report& out)
{
    out.count = 0;
    const char* failure = failure_message(facts.status);
    if (failure != nullptr) {
        report_line& line = next_line(out, report_stream::standard_output);
        std::snprintf(line.text, sizeof line.text, "%s", failure);
    }
    // The name and the output's ending concern the file written; a failed
    // run wrote none, and they come again with the run that does. What was
    // read of the object text may explain the failure itself.
    if (facts.status == run_status::written) {
        add_name_warning(out, *facts.name);
        add_output_path_warning(out, facts.output_path);
    }
    if (facts.object_text != nullptr) {
        add_object_text_warnings(out, *facts.object_text, facts.input_path);
    }
}
