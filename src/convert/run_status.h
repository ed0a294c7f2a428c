// The outcomes of a run, which the command line gives as its exit status and
// any other front end reports too. Each failure has one message of its own,
// worded with the run's other lines in run_report.cpp.
#ifndef VEZ3K_CONVERT_RUN_STATUS_H
#define VEZ3K_CONVERT_RUN_STATUS_H

enum class run_status : int {
    written = 0,
    usage_shown = 1,
    input_not_opened = 2,
    output_not_opened = 3,
    input_too_large = 4,
    input_not_read = 5,
    output_not_written = 6,
    // --strict, and the run had something to warn about: no file written.
    warnings_as_errors = 7,
    // The input holds no program (no text, no record, no data), or under
    // --compiled a record that cannot be decoded: no file written.
    input_holds_no_program = 8,
};

#endif
