// Whether a text can be a program file's comment, and why not: the field
// holds 42 bytes, and the link software shows them as text.
#ifndef VEZ3K_CONVERT_FILE_COMMENT_H
#define VEZ3K_CONVERT_FILE_COMMENT_H

#include <cstddef>

struct file_comment_problem {
    enum class kind : unsigned char { none, too_long, not_printable };
    kind what;
    std::size_t length;    // for too_long: the text's length in bytes
    std::size_t position;  // for not_printable: the first such byte, from 1
    unsigned char byte;    // for not_printable
};

file_comment_problem find_file_comment_problem(const char* text);

// One line that says what is wrong and what fits.
void describe_file_comment_problem(const file_comment_problem& problem, char* text, std::size_t capacity);

#endif
