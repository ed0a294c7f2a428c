#include "standard_input.h"

namespace {

// How much is asked for at once. Every byte read past the name is lost to
// whatever reads standard input after the tool.
constexpr int read_ahead = 256;

struct input_state {
    unsigned char bytes[read_ahead];
    int position;
    int count;
    bool ended;
};

input_state input;

}  // namespace

void standard_input_start()
{
    input = input_state{};
}

int standard_input_next_byte()
{
    if (input.position < input.count) {
        return input.bytes[input.position++];
    }
    if (input.ended) {
        return standard_input_ended;
    }
    const int count = read_standard_input(input.bytes, read_ahead);
    if (count <= 0) {
        input.ended = true;
        return standard_input_ended;
    }
    input.count = count;
    input.position = 1;
    return input.bytes[0];
}

bool standard_input_must_read()
{
    return input.position == input.count && !input.ended;
}

void standard_input_put_back()
{
    if (input.position > 0) {
        --input.position;
    }
}
