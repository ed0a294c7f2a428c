// The lines of an object text as its warnings number them, for a front end
// that shows the lines a warning names: a line ends at CR LF, at a line feed
// or at a carriage return alone, and a line end at the very end of the text
// starts no further line.
#ifndef VEZ3K_CONVERT_OBJECT_TEXT_LINES_H
#define VEZ3K_CONVERT_OBJECT_TEXT_LINES_H

#include "byte_stream.h"

#include <cstddef>

struct text_line {
    unsigned long long start;   // the offset of its first byte
    unsigned long long length;  // its bytes, without the line end
};

// Reads the input from its start until lines first, first + 1, ... (from 1)
// are found or the input ends, and places them in lines, which has space for
// capacity of them; returns how many were found (fewer when the text ends
// sooner). An empty text is one empty line.
std::size_t find_text_lines(byte_source& input, unsigned long long first, text_line* lines,
                            std::size_t capacity);

#endif
