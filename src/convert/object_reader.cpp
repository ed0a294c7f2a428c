#include "object_reader.h"

#include "hex_digits.h"

#include <cstring>

namespace {

// Where in a record's prefix its fields lie, after the colon.
constexpr int byte_count_offset = 1;
constexpr int address_offset = 3;
constexpr int type_offset = 7;

// The value of the hexadecimal digits from here, or -1 if one is none.
long field_value(const unsigned char* digits, int count)
{
    long value = 0;
    for (int i = 0; i < count; ++i) {
        if (!is_hex_digit(digits[i])) {
            return -1;
        }
        value = value * 16 + static_cast<long>(digit_value(digits[i]));
    }
    return value;
}

// The reader's steps over the text, a block at a time.
class text_reader {
public:
    text_reader(program_body& body, digit_case digits) : body_(body), upper_case_(digits == digit_case::upper)
    {
        std::memcpy(body.bytes, asm_program_prefix, asm_program_prefix_length);
        body.length = asm_program_prefix_length;
    }

    // Reads these next bytes; returns how many it read: all of them, or up
    // to and with the first that did not fit, when full() is then true.
    // Once full, it reads on only to count what the body would hold.
    std::size_t read(const unsigned char* bytes, std::size_t count)
    {
        std::size_t at = 0;
        while (at < count) {
            if (position_.dropping()) {
                at += position_.drop(bytes + at, count - at);
                continue;
            }
            std::size_t run = 0;
            if (!position_.storing() || full_) {
                run = line_length(bytes + at, count - at);
                counted_length_ += full_ && position_.storing() ? run : 0;
            } else {
                // The line's bytes are copied as its end is looked for.
                const std::size_t room = program_body_room - body_.length;
                run = copy_line(body_.bytes + body_.length, room, bytes + at, count - at, upper_case_);
                if (run > room) {
                    stored_on_line_ += run;
                    body_.length = program_body_room;
                    full_ = true;
                    // Past the room, it keeps more than the capacity even
                    // once its line end takes back the checksum digits.
                    counted_length_ = program_body_room + 1;
                    most_length_ = program_body_capacity + 1;
                    return at + run;
                }
                body_.length = static_cast<std::uint16_t>(body_.length + run);
            }
            stored_on_line_ += position_.storing() ? run : 0;
            at += run;
            if (at < count) {
                end_line(position_.end_line());
                ++at;
            }
        }
        return count;
    }

    // The end of the input ends an unended last line, taking back what it
    // stored of the checksum's two digits.
    void finish() { end_line(position_.end_input(stored_on_line_)); }

    bool full() const { return full_; }
    // The load address of the first record whose data reached the body.
    std::uint32_t first_data_address() const { return first_data_address_; }
    // Once full: the most digits the body would have kept at any one line end.
    std::uint64_t most_digits() const { return most_length_ - asm_program_prefix_length; }

private:
    void end_line(int taken_back)
    {
        // The first line that stored more than its checksum digits holds the
        // program's first data.
        if (!first_data_seen_ && stored_on_line_ > checksum_digit_count) {
            first_data_seen_ = true;
            first_data_address_ = position_.load_address();
        }
        stored_on_line_ = 0;
        // An empty record right at the start cannot take back two bytes; it
        // takes back what there is.
        if (full_) {
            counted_length_ =
                counted_length_ >= static_cast<std::uint64_t>(taken_back) ? counted_length_ - taken_back : 0;
            most_length_ = counted_length_ > most_length_ ? counted_length_ : most_length_;
        } else {
            body_.length =
                body_.length >= taken_back ? static_cast<std::uint16_t>(body_.length - taken_back) : 0;
        }
    }

    program_body& body_;
    bool upper_case_;
    reader_position position_;
    std::uint64_t stored_on_line_ = 0;
    bool first_data_seen_ = false;
    std::uint32_t first_data_address_ = reader_position::no_address;
    bool full_ = false;
    // The body's length as it would be without an end, once full, and the
    // most it kept.
    std::uint64_t counted_length_ = 0;
    std::uint64_t most_length_ = 0;
};

}  // namespace

// A well-formed address or start record: its type, its byte count and its
// address field, which only a colon can open.
bool reader_position::is_address_prefix() const
{
    if (prefix_[0] != ':' || prefix_[type_offset] != '0') {
        return false;
    }
    const long type = field_value(prefix_ + type_offset, 2);
    const long count = field_value(prefix_ + byte_count_offset, 2);
    const long address = field_value(prefix_ + address_offset, 4);
    return type >= 0 && count >= 0 && address >= 0 &&
           is_address_record(static_cast<unsigned>(type), static_cast<unsigned>(count),
                             static_cast<unsigned>(address));
}

std::size_t reader_position::drop_in_steps(const unsigned char* bytes, std::size_t count)
{
    std::size_t at = 0;
    if (line_start_) {
        at = skip_line_start(bytes, count);
        if (line_start_) {
            return at;
        }
    }
    const auto left = static_cast<std::size_t>(dropping_);
    const std::size_t dropped = count - at < left ? count - at : left;
    if (dropped == 0) {
        return at;
    }
    std::memcpy(prefix_ + (record_prefix_length - left), bytes + at, dropped);
    dropping_ -= static_cast<int>(dropped);
    if (dropping_ == 0) {
        storing_ = !gives_an_address();
    }
    return at + dropped;
}

// Up to the line's first byte that is no line end and no blank: the prefix
// starts there, or with the blanks before it.
std::size_t reader_position::skip_line_start(const unsigned char* bytes, std::size_t count)
{
    for (std::size_t at = 0; at < count; ++at) {
        const unsigned char byte = bytes[at];
        if (mark_matched_ >= 0) {
            if (byte == byte_order_mark[mark_matched_]) {
                mark_matched_ = mark_matched_ + 1 == byte_order_mark_length ? -1 : mark_matched_ + 1;
                continue;
            }
            const int begun = mark_matched_;
            mark_matched_ = -1;
            if (begun > 0) {
                // Part of a mark is no mark: it is the start of the prefix.
                start_prefix(byte_order_mark, begun);
                return at;
            }
        }
        if (ends_line(byte)) {
            blanks_ = 0;
        } else if (is_blank(byte)) {
            ++blanks_;
        } else if (blanks_ == 0) {
            line_start_ = false;
            return at;
        } else {
            static constexpr unsigned char blank_prefix[record_prefix_length] = {' ', ' ', ' ', ' ', ' ',
                                                                                 ' ', ' ', ' ', ' '};
            start_prefix(blank_prefix, blanks_ < record_prefix_length ? blanks_ : record_prefix_length);
            return at;
        }
    }
    return count;
}

// The line's prefix begins with these bytes.
void reader_position::start_prefix(const unsigned char* taken, int count)
{
    line_start_ = false;
    blanks_ = 0;
    dropping_ = record_prefix_length - count;
    std::memcpy(prefix_, taken, static_cast<std::size_t>(count));
    if (dropping_ == 0) {
        storing_ = !gives_an_address();
    }
}

std::uint32_t reader_position::load_address() const
{
    const long address = field_value(prefix_ + address_offset, 4);
    return address >= 0 ? static_cast<std::uint32_t>(address) : no_address;
}

read_outcome read_object_text(byte_source& input, program_body& body, read_observer* observer,
                              input_excess* excess, std::uint32_t* first_data_address, digit_case digits)
{
    text_reader reader(body, digits);
    input_excess found{false, 0};
    std::uint64_t total = 0;
    for (;;) {
        const byte_block block = input.next_block();
        if (block.count == 0) {
            reader.finish();
            if (first_data_address != nullptr) {
                *first_data_address = reader.first_data_address();
            }
            if (!reader.full()) {
                return block.ending == read_failed ? read_outcome::failed : read_outcome::complete;
            }
            found.most_digits = reader.most_digits();
            break;
        }
        const std::uint64_t room = object_text_limit - total;
        const std::size_t within = block.count < room ? block.count : static_cast<std::size_t>(room);
        const bool was_full = reader.full();
        std::size_t read = reader.read(block.bytes, within);
        if (!was_full && reader.full()) {
            if (observer != nullptr) {
                observer->bytes_read(block.bytes, read);
            }
            reader.read(block.bytes + read, within - read);
        }
        // One byte more than the limit shows that the input goes on.
        found.too_long = block.count > within;
        if (!reader.full() && observer != nullptr) {
            observer->bytes_read(block.bytes, read + (found.too_long ? 1 : 0));
        }
        if (found.too_long) {
            break;
        }
        total += within;
    }
    if (excess != nullptr) {
        *excess = found;
    }
    return read_outcome::too_large;
}
