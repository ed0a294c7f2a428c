#include "object_text_lines.h"

namespace {

class line_finder {
public:
    line_finder(unsigned long long first, text_line* lines, std::size_t capacity)
        : first_(first), lines_(lines), capacity_(capacity)
    {
    }

    // The line ends before end; the next one starts at next.
    void end_line(unsigned long long end, unsigned long long next)
    {
        place(end);
        ++line_;
        start_ = next;
    }

    // The last line, when no line end closes it.
    void end_text(unsigned long long end)
    {
        // After "a\n" start_ equals end, so no further line is placed; the test for 0 makes an
        // empty text one line of length 0.
        if (start_ < end || end == 0) {
            place(end);
        }
    }

    bool all_found() const { return line_ >= first_ + capacity_; }
    std::size_t found() const { return found_; }

private:
    void place(unsigned long long end)
    {
        if (line_ >= first_ && line_ - first_ < capacity_) {
            lines_[line_ - first_] = {start_, end - start_};
            ++found_;
        }
    }

    unsigned long long first_;
    text_line* lines_;
    std::size_t capacity_;
    unsigned long long line_ = 1;
    unsigned long long start_ = 0;
    std::size_t found_ = 0;
};

}  // namespace

std::size_t find_text_lines(byte_source& input, unsigned long long first, text_line* lines,
                            std::size_t capacity)
{
    line_finder finder(first, lines, capacity);
    unsigned long long at = 0;
    bool carriage_return_pending = false;
    while (!finder.all_found()) {
        const byte_block block = input.next_block();
        if (block.count == 0) {
            break;
        }
        for (std::size_t i = 0; i < block.count; ++i, ++at) {
            const unsigned char byte = block.bytes[i];
            if (carriage_return_pending) {
                carriage_return_pending = false;
                if (byte == '\n') {
                    finder.end_line(at - 1, at + 1);
                    continue;
                }
                finder.end_line(at - 1, at);
            }
            if (byte == '\r') {
                carriage_return_pending = true;
            } else if (byte == '\n') {
                finder.end_line(at, at + 1);
            }
        }
    }
    if (carriage_return_pending) {
        finder.end_line(at - 1, at);
    } else {
        finder.end_text(at);
    }
    return finder.found();
}
