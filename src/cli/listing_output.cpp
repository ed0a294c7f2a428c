/*
 * Prints the fixed first line, then has each counted line described into one reused buffer and
 * printed before the next overwrites it.
 */
#include "listing_output.h"

#include "convert/program_listing.h"

#include <cstdio>

void print_listing(const unsigned char* code, std::size_t length)
{
    std::fprintf(stdout, "%s\n", listing_first_line);
    listing_line line;
    const std::size_t count = listing_line_count(length);
    for (std::size_t i = 0; i < count; ++i) {
        describe_listing_line(code, length, i, line);
        std::fprintf(stdout, "%s\n", line.text);
    }
}
