// A program file read whole from a byte source and its machine code decoded,
// as --test, --decode and --listing take it on the command line and the
// browser page takes a program file dropped on it: the same steps and the
// same lines for every front end, which only reads the file and prints them.
#ifndef VEZ3K_CONVERT_PROGRAM_FILE_DECODING_H
#define VEZ3K_CONVERT_PROGRAM_FILE_DECODING_H

#include "byte_stream.h"
#include "file_failure.h"
#include "program_decoder.h"
#include "program_file_reader.h"
#include "run_report.h"
#include "run_status.h"

#include <cstddef>
#include <cstdint>

// A program file as read: as many of its bytes as are looked at, and how
// many it has in all.
struct program_file_bytes {
    unsigned char bytes[program_file_examined_most];
    std::size_t held;
    std::uint64_t size;
};

// Reads the whole source; false, with why, when a read failed.
bool read_program_file_bytes(byte_source& source, program_file_bytes& file, file_failure& failure);

// Whether the line of a test at index (describe_file_test_line) is a note;
// the lines on standard error before the notes are the findings.
bool file_test_line_is_note(const program_file_reading& reading, std::size_t index);

// A program file as --decode and --listing read it: its bytes, what they
// hold, and whether its code can be had.
struct program_file_decoding {
    program_file_bytes file;
    program_file_reading reading;
    decode_plan plan;
    unsigned char code[decoded_code_most];
    std::size_t code_length;
    bool strict;
    run_status status;
};

// Reads the whole file and decodes its program: status is written once the
// code is decoded, input_not_read (with not_read) when a read failed,
// otherwise the status that the run ends with after its findings (under
// strict, a file with a finding is not decoded).
void decode_program_file_bytes(byte_source& source, bool strict, program_file_decoding& out,
                               file_failure& not_read);

// The lines that --decode shows, all on standard error: the findings and
// the notes, then why nothing was decoded where it was not.
std::size_t decoding_line_count(const program_file_decoding& decoding);
void describe_decoding_line(const char* path, const program_file_decoding& decoding, std::size_t index,
                            char* text, std::size_t capacity);

#endif
