// Reading through the object text check: the check is told the very bytes
// the reader reads, a block at a time, in the same pass.
#ifndef VEZ3K_CONVERT_CHECKED_SOURCE_H
#define VEZ3K_CONVERT_CHECKED_SOURCE_H

#include "byte_stream.h"
#include "object_reader.h"
#include "object_text_check.h"

// read_object_text, with the check started, told every block the reader
// reads, and finished once the reader is done.
read_outcome read_and_check_object_text(byte_source& input, program_body& body, object_text_check& check,
                                        input_excess* excess = nullptr,
                                        std::uint32_t* first_data_address = nullptr,
                                        digit_case digits = digit_case::upper);

#endif
