// The warnings of a finished object text check: its findings, worded in the
// order it reports them.
#ifndef VEZ3K_CONVERT_OBJECT_TEXT_WARNINGS_H
#define VEZ3K_CONVERT_OBJECT_TEXT_WARNINGS_H

#include "object_text_check.h"

#include <cstddef>

struct warning_text {
    unsigned long long line;  // 0: about the text as a whole
    char text[384];
};

constexpr std::size_t object_text_warning_most = object_text_finding_most;

struct object_text_warnings {
    warning_text warnings[object_text_warning_most];
    std::size_t count;
};

// Words every finding, in order, into out.
void describe_object_text_warnings(const object_text_findings& findings, object_text_warnings& out);

// Words every warning of a finished check, in order, into out; with
// leave_out_no_program, without the finding that tells why the text holds no
// program.
void describe_object_text_warnings(const object_text_check& check, object_text_warnings& out,
                                   bool leave_out_no_program = false);

// One finding, without its line.
void describe_object_text_finding(const object_text_finding& found, char* text, std::size_t capacity);

#endif
