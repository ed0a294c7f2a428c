// What a run has to warn the user about, found from its facts alone and
// apart from any wording: the run decides --strict by it, and the report
// words the very warnings it holds, so that the two never disagree.
#ifndef VEZ3K_CONVERT_RUN_WARNINGS_H
#define VEZ3K_CONVERT_RUN_WARNINGS_H

#include "ce_program_check.h"
#include "file_failure.h"
#include "given_program_name.h"
#include "program.h"
#include "program_input.h"
#include "program_name_check.h"
#include "read_outcome.h"
#include "run_status.h"

// What a run's decisions and lines are made from.
struct run_facts {
    run_status status;
    file_failure cause;            // why the front end's own work failed, where it knows
    const file_left_beside* left;  // what it left beside the output; null for nothing
    input_excess excess;           // for input_too_large
    bool machine_code;             // the input is machine code, whose excess is in bytes
    bool compiled_capacity;        // the input was held to a compiled program's capacity
    const given_program_name* name;
    const char* input_path;
    const char* output_path;
    input_warnings input;          // what the input gave to warn about; nothing while it has not been read
    const program_body* body;      // null while the input has not been read
    no_program_reason no_program;  // for input_holds_no_program
    unsigned header_left_out;      // the second byte of the header left out, or 0
    bool compiled;                 // the body is machine code, not digits
    bool listing;                  // the run lists the program: no name, no file written
};

struct run_warnings {
    // About the file written, so only for a run that writes one, or that
    // these warnings failed under --strict: a run that failed otherwise
    // wrote none, and they come again with the run that does.
    bool name_entry_unended;  // the entry ended after its most keys, without an end
    bool name_cut;
    program_name_problem name_problem;
    bool output_without_ending;  // the output's name does not end in .8xp
    // About the input read, whatever became of the run: it may explain the
    // failure itself.
    input_warnings input;
    // About the program read, once its body is whole: a TI-84 Plus CE
    // program.
    ce_program_sign ce_program;
};

run_warnings find_run_warnings(const run_facts& facts);

// Whether there is anything at all to warn about: notes are no warnings.
bool holds_a_warning(const run_warnings& warnings);

#endif
