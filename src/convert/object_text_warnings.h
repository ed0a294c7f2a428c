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

std::size_t object_text_warning_count(const object_text_check& check);
void describe_object_text_warning(const object_text_check& check, std::size_t index, warning_text& out);

#endif
