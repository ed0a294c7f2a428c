// Writes the calculator's program variable file around a program body.
#ifndef VEZ3K_CONVERT_PROGRAM_WRITER_H
#define VEZ3K_CONVERT_PROGRAM_WRITER_H

#include "byte_stream.h"
#include "program.h"

#include <cstddef>

// What the file holds besides the body: the header, the variable's entry and
// the checksum. A body of n bytes makes a file of n + 76.
constexpr std::size_t program_file_overhead = 76;
constexpr std::size_t largest_program_file_size = program_file_overhead + largest_body_capacity;

// What every calculator file of this family starts with, however it was
// written: the tool knows its own earlier output by it.
constexpr char program_file_signature[] = "**TI83F*";
constexpr std::size_t program_file_signature_length = sizeof program_file_signature - 1;

// The file's comment field: 42 bytes, the text filled out with zeros.
constexpr std::size_t program_file_comment_length = 42;

// What the file says of the variable besides its body; without any of them,
// what vez3k has always written.
struct program_file_flags {
    // The flag byte's archived bit: the link software puts the program into
    // the archive, where a RAM clear does not reach it.
    bool archived = false;
    // Variable type 05 in place of 06, the protected program: the
    // calculator's program editor opens it.
    bool unprotected = false;
    // The comment in place of the usual one, at most 42 characters of
    // printable ASCII (file_comment.h); null for the usual one.
    const char* comment = nullptr;
};

// Returns false when the sink refused a byte; the file is then incomplete.
bool write_program_file(byte_sink& output, const program_body& body, const program_name& name,
                        const program_file_flags& flags = {});

#endif
