// Raw machine code, as assemblers other than TASM write it.
#ifndef VEZ3K_CONVERT_MACHINE_CODE_INPUT_H
#define VEZ3K_CONVERT_MACHINE_CODE_INPUT_H

#include "binary_reader.h"
#include "program_input.h"

#include <cstdint>

class machine_code_input final : public program_input {
public:
    // code_capacity: the most bytes of code the body keeps.
    explicit machine_code_input(std::uint32_t code_capacity) : code_capacity_(code_capacity) {}

    read_outcome read(byte_source& source, program_body& body, input_excess& excess) override;
    no_program_reason find_no_program(const program_body& body) const override;
    bool header_may_come_first() const override;
    no_program_reason find_undecodable(const program_body& body) const override;
    void find_warnings(input_warnings& out, bool leave_out_no_program) const override;

private:
    std::uint32_t code_capacity_;
    binary_input_facts facts_{};
};

#endif
