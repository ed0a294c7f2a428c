/*
 * Checks a text meant as the program file's comment and words what is wrong with it. One pass
 * finds both the length and the first unsuitable byte. The result fills in the fields its kind
 * needs and leaves the others zero, and the message is built from it.
 */
#include "file_comment.h"

#include "hex_digits.h"
#include "program_writer.h"

#include <cstdio>

file_comment_problem find_file_comment_problem(const char* text)
{
    std::size_t length = 0;
    file_comment_problem found{file_comment_problem::kind::none, 0, 0, 0};
    for (; text[length] != '\0'; ++length) {
        const auto byte = static_cast<unsigned char>(text[length]);
        // Later bad bytes do not replace the first. Its position counts from 1: after two good
        // characters it is 3.
        if (found.what == file_comment_problem::kind::none && !is_text(byte)) {
            found = {file_comment_problem::kind::not_printable, 0, length + 1, byte};
        }
    }
    // A bad byte is reported ahead of excess length, so a text with both faults gets the
    // not_printable message.
    if (found.what != file_comment_problem::kind::none) {
        return found;
    }
    if (length > program_file_comment_length) {
        return {file_comment_problem::kind::too_long, length, 0, 0};
    }
    return found;
}

void describe_file_comment_problem(const file_comment_problem& problem, char* text, std::size_t capacity)
{
    switch (problem.what) {
    case file_comment_problem::kind::too_long:
        std::snprintf(text, capacity, "the comment has %llu characters: the program file holds at most %llu",
                      static_cast<unsigned long long>(problem.length),
                      static_cast<unsigned long long>(program_file_comment_length));
        break;
    case file_comment_problem::kind::not_printable:
        std::snprintf(text, capacity,
                      "the comment's character %llu is byte %02Xh: a comment is printable ASCII, space to ~",
                      static_cast<unsigned long long>(problem.position), problem.byte);
        break;
    case file_comment_problem::kind::none:
        // No problem gives an empty line, so text needs space for the terminator even then.
        text[0] = '\0';
        break;
    }
}
