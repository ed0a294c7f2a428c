/*
 * Prints a run's warnings to standard error in a fixed order: the name, the output path, then the
 * object text. A null name, output path or object text skips its own check, so a run that ended
 * early can still report the rest.
 */
#include "run_warnings.h"

#include "convert/object_text_warnings.h"
#include "convert/output_path_check.h"
#include "convert/program_name_check.h"

#include <cstdio>

namespace {

void say(const char* text)
{
    std::fprintf(stderr, "vez3k: warning: %s\n", text);
}

}  // namespace

void print_warnings(const run_warnings& warnings)
{
    char name_text[400];
    // The null test must come first, as the name is dereferenced next; name_text is read only when
    // a problem was described.
    if (warnings.name != nullptr &&
        describe_program_name_problem(*warnings.name, name_text, sizeof name_text)) {
        say(name_text);
    }
    if (warnings.output_path != nullptr && !has_program_file_ending(warnings.output_path)) {
        std::fprintf(stderr,
                     "vez3k: warning: output file '%s' does not end in .8xp: link software recognises a "
                     "program file by that ending, and may refuse the file without it\n",
                     warnings.output_path);
    }
    if (warnings.object_text == nullptr) {
        return;
    }
    object_text_warnings described;
    describe_object_text_warnings(*warnings.object_text, described);
    for (std::size_t i = 0; i < described.count; ++i) {
        const warning_text& warning = described.warnings[i];
        if (warning.line == 0) {
            say(warning.text);
        } else {
            std::fprintf(stderr, "%s:%llu: warning: %s\n", warnings.input_path, warning.line, warning.text);
        }
    }
}
