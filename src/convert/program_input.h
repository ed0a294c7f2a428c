// What a run reads its program from: object text or machine code, one class
// for each, chosen once by the run's options. The run asks the same questions
// of either, in the same order, and never asks which one it holds.
#ifndef VEZ3K_CONVERT_PROGRAM_INPUT_H
#define VEZ3K_CONVERT_PROGRAM_INPUT_H

#include "byte_stream.h"
#include "object_text_check.h"
#include "program.h"
#include "read_outcome.h"

// Why an input holds no program: what the check found about the text as a
// whole, an empty machine code file, a record that --compiled cannot
// decode, or a compiled program's header with no code after it.
struct no_program_reason {
    enum class kind : unsigned char { none, object_text, undecodable, undecodable_after_end, header_alone };
    kind what;
    object_text_finding finding;  // for object_text and undecodable
    unsigned long long line;      // for undecodable_after_end
    unsigned header_second_byte;  // for header_alone
};

// What an input read gives the user to be warned about.
struct input_warnings {
    object_text_findings object_text;  // the object text check's findings; none for machine code
    // Machine code that is text starting with ':', as object text is: most
    // likely an object file given with --binary by mistake.
    bool object_text_as_machine_code;
    // The first data record loads at D1A881h, as a TI-84 Plus CE program's.
    bool loads_where_the_ce_runs;
};

class program_input {
public:
    // Reads the whole input into the body; with too_large, excess tells how
    // far past the body the input went.
    virtual read_outcome read(byte_source& source, program_body& body, input_excess& excess) = 0;
    // Why an input read to its end holds no program; kind::none when it holds
    // one.
    virtual no_program_reason find_no_program(const program_body& body) const = 0;
    // Whether the code was assembled where a compiled program's header before
    // it would lie, so that such a header is left out.
    virtual bool header_may_come_first() const = 0;
    // Under --compiled, once the header is left out: why the body cannot be
    // decoded into the machine code; kind::none when it can.
    virtual no_program_reason find_undecodable(const program_body& body) const = 0;
    // What the input read gives to warn about. leave_out_no_program: without
    // the finding that tells why it holds no program, which the run then
    // gives as its failure's reason.
    virtual void find_warnings(input_warnings& out, bool leave_out_no_program) const = 0;

protected:
    ~program_input() = default;
};

#endif
