// A byte source that shows every byte it hands on to the object text check,
// so that the check sees the very bytes the reader reads, in the same pass.
#ifndef VEZ3K_CONVERT_CHECKED_SOURCE_H
#define VEZ3K_CONVERT_CHECKED_SOURCE_H

#include "byte_stream.h"
#include "object_text_check.h"

class checked_source final : public byte_source {
public:
    checked_source(byte_source& input, object_text_check& check) : input_(input), check_(check) {}

    int next_byte() override
    {
        const int next = input_.next_byte();
        if (next >= 0) {
            check_object_byte(check_, static_cast<unsigned char>(next));
        }
        return next;
    }

private:
    byte_source& input_;
    object_text_check& check_;
};

#endif
