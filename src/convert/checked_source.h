// A byte source that hands every byte it passes on to the object text check,
// so that the check sees the very bytes the reader reads, in the same pass.
// They are handed over a few hundred at a time, which keeps the check's cost
// per byte next to nothing.
#ifndef VEZ3K_CONVERT_CHECKED_SOURCE_H
#define VEZ3K_CONVERT_CHECKED_SOURCE_H

#include "byte_stream.h"
#include "object_reader.h"
#include "object_text_check.h"

#include <cstddef>

class checked_source final : public byte_source {
public:
    checked_source(byte_source& input, object_text_check& check) : input_(input), check_(check) {}

    int next_byte() override
    {
        const int next = input_.next_byte();
        if (next < 0) {
            hand_on();
            return next;
        }
        passed_[count_++] = static_cast<unsigned char>(next);
        if (count_ == sizeof passed_) {
            hand_on();
        }
        return next;
    }

    // Hands the rest to the check and finishes it; read_to_end as for
    // object_text_check::finish.
    void finish(bool read_to_end)
    {
        hand_on();
        check_.finish(read_to_end);
    }

private:
    void hand_on()
    {
        check_.check_bytes(passed_, count_);
        count_ = 0;
    }

    byte_source& input_;
    object_text_check& check_;
    std::size_t count_ = 0;
    unsigned char passed_[512];
};

// read_object_text, with the check started, fed the very bytes the reader
// reads, and finished once the reader is done.
inline read_outcome read_and_check_object_text(byte_source& input, program_body& body,
                                               object_text_check& check)
{
    check = object_text_check{};
    checked_source checked(input, check);
    const read_outcome outcome = read_object_text(checked, body);
    checked.finish(outcome == read_outcome::complete);
    return outcome;
}

#endif
