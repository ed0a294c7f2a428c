// Every line that --test and --decode show about a program file, worded
// here for every front end, as run_report.h words a conversion's: the front
// end asks for them one at a time, in order, and prints them.
#ifndef VEZ3K_CONVERT_PROGRAM_FILE_WARNINGS_H
#define VEZ3K_CONVERT_PROGRAM_FILE_WARNINGS_H

#include "program_decoder.h"
#include "program_file_reader.h"
#include "run_report.h"

#include <cstddef>

// How many lines a test of the file shows: what it holds on standard
// output, one line per variable (or one for a file with none); then each
// finding on standard error, "PATH: warning: [byte N: ]TEXT"; then the
// notes, "PATH: note: TEXT".
std::size_t file_test_line_count(const program_file_reading& reading);

// The line at index, from 0, into text; returns the stream it goes to.
report_stream describe_file_test_line(const char* path, const program_file_reading& reading,
                                      std::size_t index, char* text, std::size_t capacity);

// Only the findings and the notes, as --decode shows them: the lines of a
// test from this index on.
std::size_t first_file_warning_line(const program_file_reading& reading);

// Why --decode wrote nothing: "vez3k: PATH: REASON". strict: under
// --strict, for a file with a finding that was decoded all the same.
void describe_decode_refusal(const char* path, const decode_plan& plan, const program_file_reading& reading,
                             bool strict, char* text, std::size_t capacity);

#endif
