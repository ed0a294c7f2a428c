#include "object_reader.h"

#include "hex_digits.h"

#include <cstring>

namespace {

// Where in a record's prefix its colon and its type's two digits lie.
constexpr int type_digits_offset = 7;

// The places in the prefix that gives_an_address looks at.
constexpr std::size_t deciding_places[] = {0, type_digits_offset, type_digits_offset + 1};

// The type's two digits: "02" to "05" for an address record.
constexpr bool gives_an_address(const unsigned char* prefix)
{
    return prefix[0] == ':' && prefix[type_digits_offset] == '0' + (first_address_record_type >> 4) &&
           prefix[type_digits_offset + 1] >= '0' + (first_address_record_type & 0x0F) &&
           prefix[type_digits_offset + 1] <= '0' + (last_address_record_type & 0x0F);
}

// The next carriage return or line feed from a place in a block: each is
// looked for once, and found again until the reader has passed it.
class line_end_finder {
public:
    line_end_finder(const unsigned char* bytes, std::size_t count) : bytes_(bytes), count_(count) {}

    std::size_t next(std::size_t from)
    {
        next_carriage_return_ = find(from, '\r', next_carriage_return_);
        next_line_feed_ = find(from, '\n', next_line_feed_);
        return next_carriage_return_ < next_line_feed_ ? next_carriage_return_ : next_line_feed_;
    }

private:
    std::size_t find(std::size_t from, unsigned char byte, std::size_t found) const
    {
        if (found >= from && found != not_looked_for) {
            return found;
        }
        const void* at = std::memchr(bytes_ + from, byte, count_ - from);
        return at != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(at) - bytes_)
                             : count_;
    }

    static constexpr std::size_t not_looked_for = ~std::size_t{0};
    const unsigned char* bytes_;
    std::size_t count_;
    std::size_t next_carriage_return_ = not_looked_for;
    std::size_t next_line_feed_ = not_looked_for;
};

// The reader's steps over the text, a block at a time.
class text_reader {
public:
    explicit text_reader(program_body& body) : body_(body)
    {
        std::memcpy(body.bytes, asm_program_prefix, asm_program_prefix_length);
        body.length = asm_program_prefix_length;
    }

    // Reads these next bytes; returns how many it read: all of them, or up
    // to and with the first that did not fit, when full() is then true.
    // Once full, it reads on only to count what the body would hold.
    std::size_t read(const unsigned char* bytes, std::size_t count)
    {
        line_end_finder line_ends(bytes, count);
        std::size_t at = 0;
        while (at < count) {
            if (position_.dropping() > 0) {
                at += position_.drop(bytes + at, count - at);
                continue;
            }
            const std::size_t line_end = line_ends.next(at);
            if (position_.storing()) {
                const std::size_t run = line_end - at;
                const std::size_t room = program_body_capacity - body_.length;
                if (full_) {
                    counted_length_ += run;
                    most_length_ = counted_length_ > most_length_ ? counted_length_ : most_length_;
                } else if (run > room) {
                    copy_in_upper_case(body_.bytes + body_.length, bytes + at, room);
                    body_.length = program_body_capacity;
                    full_ = true;
                    counted_length_ = most_length_ = program_body_capacity + 1;
                    return at + room + 1;
                } else {
                    copy_in_upper_case(body_.bytes + body_.length, bytes + at, run);
                    body_.length = static_cast<std::uint16_t>(body_.length + run);
                }
            }
            at = line_end;
            if (at < count) {
                // An empty record right at the start cannot take back two
                // bytes; it takes back what there is.
                const int taken_back = position_.end_line(bytes[at]);
                if (full_) {
                    counted_length_ = counted_length_ >= static_cast<std::uint64_t>(taken_back)
                                          ? counted_length_ - taken_back
                                          : 0;
                } else {
                    body_.length = body_.length >= taken_back
                                       ? static_cast<std::uint16_t>(body_.length - taken_back)
                                       : 0;
                }
                ++at;
            }
        }
        return count;
    }

    bool full() const { return full_; }
    // Once full: the most digits the body would have held at any one time.
    std::uint64_t most_digits() const { return most_length_ - asm_program_prefix_length; }

private:
    program_body& body_;
    reader_position position_;
    bool full_ = false;
    // The body's length as it would be without an end, once full.
    std::uint64_t counted_length_ = 0;
    std::uint64_t most_length_ = 0;
};

}  // namespace

std::size_t reader_position::drop_with_prefix(const unsigned char* bytes, std::size_t count)
{
    const auto left = static_cast<std::size_t>(dropping_);
    const std::size_t dropped = count < left ? count : left;
    // The last record_prefix_length of the bytes dropped are the prefix; of
    // it, only the colon and the type's digits decide.
    for (const std::size_t place : deciding_places) {
        const std::size_t at = place + left;
        if (at >= record_prefix_length && at - record_prefix_length < dropped) {
            prefix_[place] = bytes[at - record_prefix_length];
        }
    }
    dropping_ -= static_cast<int>(dropped);
    if (dropping_ == 0) {
        storing_ = !gives_an_address(prefix_);
    }
    return dropped;
}

int reader_position::end_line(unsigned char line_end)
{
    dropping_ = line_end == '\r' ? bytes_after_carriage_return : bytes_after_line_feed;
    return storing_ ? checksum_digit_count : 0;
}

read_outcome read_object_text(byte_source& input, program_body& body, read_observer* observer,
                              input_excess* excess)
{
    text_reader reader(body);
    input_excess found{false, 0};
    std::uint64_t total = 0;
    for (;;) {
        const byte_block block = input.next_block();
        if (block.count == 0) {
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
