#include "run_warnings.h"

#include "convert/object_text_warnings.h"
#include "convert/output_path_check.h"
#include "convert/program_name_check.h"

#include <cstdio>

namespace {

constexpr std::size_t name_warning_room = 400;

bool name_warning(const run_warnings& warnings, char* text)
{
    return warnings.name != nullptr && describe_program_name_problem(*warnings.name, text, name_warning_room);
}

bool output_path_warned(const run_warnings& warnings)
{
    return warnings.output_path != nullptr && !has_program_file_ending(warnings.output_path);
}

std::size_t object_text_warnings(const run_warnings& warnings)
{
    return warnings.object_text == nullptr ? 0 : object_text_warning_count(*warnings.object_text);
}

void say(const char* text)
{
    std::fprintf(stderr, "vez3k: warning: %s\n", text);
}

}  // namespace

bool has_warnings(const run_warnings& warnings)
{
    char text[name_warning_room];
    return name_warning(warnings, text) || output_path_warned(warnings) || object_text_warnings(warnings) > 0;
}

void print_warnings(const run_warnings& warnings)
{
    char text[name_warning_room];
    if (name_warning(warnings, text)) {
        say(text);
    }
    if (output_path_warned(warnings)) {
        std::fprintf(stderr,
                     "vez3k: warning: output file '%s' does not end in .8xp: link software recognises a "
                     "program file by that ending, and may refuse the file without it\n",
                     warnings.output_path);
    }
    const std::size_t count = object_text_warnings(warnings);
    for (std::size_t i = 0; i < count; ++i) {
        warning_text warning{};
        describe_object_text_warning(*warnings.object_text, i, warning);
        if (warning.line == 0) {
            say(warning.text);
        } else {
            std::fprintf(stderr, "%s:%llu: warning: %s\n", warnings.input_path, warning.line, warning.text);
        }
    }
}
