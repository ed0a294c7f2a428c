// --listing's lines on standard output: AsmPrgm, then the machine code
// eight bytes a line, whatever the code was read from.
#ifndef VEZ3K_CLI_LISTING_OUTPUT_H
#define VEZ3K_CLI_LISTING_OUTPUT_H

#include <cstddef>

void print_listing(const unsigned char* code, std::size_t length);

#endif
