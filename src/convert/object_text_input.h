// The object text that TASM writes, read and checked in one pass.
#ifndef VEZ3K_CONVERT_OBJECT_TEXT_INPUT_H
#define VEZ3K_CONVERT_OBJECT_TEXT_INPUT_H

#include "object_text_check.h"
#include "program_input.h"
#include "record_parser.h"

#include <cstddef>
#include <cstdint>

class object_text_input final : public program_input {
public:
    // compiled: the body is decoded into the machine code once read, so its
    // digits are kept as given. capacity: the most the body keeps, as
    // record_parser takes it.
    object_text_input(bool compiled, std::size_t capacity) : compiled_(compiled), capacity_(capacity) {}

    read_outcome read(byte_source& source, program_body& body, input_excess& excess) override;
    no_program_reason find_no_program(const program_body& body) const override;
    bool header_may_come_first() const override;
    no_program_reason find_undecodable(const program_body& body) const override;
    void find_warnings(input_warnings& out, bool leave_out_no_program) const override;

private:
    bool compiled_;
    std::size_t capacity_;
    object_text_check check_;
    std::uint32_t first_data_address_ = record_parser::no_address;
};

#endif
