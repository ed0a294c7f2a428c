// The warnings of a finished object text check, in the order a reader of
// compiler output expects: by line, at most line_warning_limit of them about
// single lines, then how many more were left out, then those about the text
// as a whole.
#ifndef VEZ3K_CONVERT_OBJECT_TEXT_WARNINGS_H
#define VEZ3K_CONVERT_OBJECT_TEXT_WARNINGS_H

#include "object_text_check.h"

#include <cstddef>

struct warning_text {
    unsigned long long line;  // 0: about the text as a whole
    char text[384];
};

// The most a check gives: line_warning_limit about lines, the one that counts
// those left out, and the one about a text that holds no data.
constexpr std::size_t object_text_warning_most = line_warning_limit + 2;

struct object_text_warnings {
    warning_text warnings[object_text_warning_most];
    std::size_t count;
};

// Words every warning of a finished check, in order, into out.
void describe_object_text_warnings(const object_text_check& check, object_text_warnings& out);

#endif
