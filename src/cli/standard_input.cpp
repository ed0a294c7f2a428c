#include "standard_input.h"

#include "standard_input_platform.h"

namespace {

// Standard input is shared with whatever runs after the tool (the next
// command of a script reads the next name), so no byte past the name may be
// taken from it. A file can be read ahead and set back to just after the
// name; a pipe or a terminal cannot, and is read one byte at a time.
constexpr int file_read_ahead = 256;

struct input_state {
    unsigned char bytes[file_read_ahead];
    bool can_be_set_back;
    int read_ahead;
    int position;
    int count;
    bool ended;
};

input_state input;

}  // namespace

void standard_input_start()
{
    input = input_state{};
    input.can_be_set_back = prepare_standard_input();
    input.read_ahead = input.can_be_set_back ? file_read_ahead : 1;
}

int standard_input_next_byte()
{
    if (input.position < input.count) {
        return input.bytes[input.position++];
    }
    if (input.ended) {
        return standard_input_ended;
    }
    const int count = read_standard_input(input.bytes, input.read_ahead);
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

void standard_input_finish()
{
    const int unread = input.count - input.position;
    if (unread > 0 && input.can_be_set_back) {
        set_standard_input_back(unread);
    }
    input.count = input.position;
}
