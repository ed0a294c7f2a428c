// Reads the object text that the assembler writes and fills the program body
// with the data digits of its records, by fixed positions only, in one pass
// with the check of its lines.
#ifndef VEZ3K_CONVERT_OBJECT_READER_H
#define VEZ3K_CONVERT_OBJECT_READER_H

#include "byte_stream.h"
#include "object_text_check.h"
#include "program.h"
#include "read_outcome.h"
#include "record_parser.h"

#include <cstdint>

// Reads the input to its end into the body, the check (where given) told of
// every line. With too_large, excess (where given) tells how far past the
// body the input went; the check has then been told of the text up to the
// first byte that did not fit. first_data_address (where given) is the load
// address of the first record whose data reached the body, or
// record_parser::no_address. capacity: as record_parser takes it.
read_outcome read_object_text(byte_source& input, program_body& body, object_text_check* check = nullptr,
                              input_excess* excess = nullptr, std::uint32_t* first_data_address = nullptr,
                              digit_case digits = digit_case::upper,
                              std::size_t capacity = program_body_capacity);

#endif
