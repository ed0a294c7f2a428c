// The warnings of a run: what in the object text, the name or the output
// path will not make a working program. They go to standard error once the
// run's outcome is known and never change its output or its exit status.
#ifndef VEZ3K_CLI_RUN_WARNINGS_H
#define VEZ3K_CLI_RUN_WARNINGS_H

#include "convert/object_text_check.h"
#include "convert/program.h"

struct run_warnings {
    const char* input_path;
    const char* output_path;
    const program_name* name;
    const object_text_check* object_text;  // null while the input has not been read
};

// Each on a line of its own: "PATH:LINE: warning: TEXT" for a line of the
// object text, "vez3k: warning: TEXT" for anything else.
void print_warnings(const run_warnings& warnings);

#endif
