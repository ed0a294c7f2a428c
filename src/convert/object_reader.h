// Reads the object text that the assembler writes and fills the program body
// with the data digits of its records, by fixed positions only.
#ifndef VEZ3K_CONVERT_OBJECT_READER_H
#define VEZ3K_CONVERT_OBJECT_READER_H

#include "byte_stream.h"
#include "program.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// A real object text of a full program is a few hundred KB even with one-byte
// records: an input longer than this is no object text, and may have no end
// (carriage returns alone never fill the body).
constexpr std::uint32_t object_text_limit = 16u * 1024 * 1024;

// The reader's steps: what it drops, keeps and takes back. The reader takes
// these steps, the object text check follows them to know which bytes reach
// the program, and the warnings name them.
//
// Each record starts with ":", a byte count, a load address and a type: its
// prefix, which is dropped.
constexpr int record_prefix_length = 9;
// The record's checksum digits, copied before the line end showed that they
// were not data: the line end takes them back. The end of the input ends an
// unended last line the same way.
constexpr int checksum_digit_count = 2;
// Records of types 02 to 05 give addresses, not data (extended segment
// address, start segment address, extended linear address, start linear
// address): their lines store nothing, and their line ends take nothing back.
// Only a record of the length its type gives, at the address field 0000, is
// one; any other is data, as a record of any other type is.
constexpr unsigned char first_address_record_type = 0x02;
constexpr unsigned char last_address_record_type = 0x05;

constexpr bool is_address_record_type(unsigned type)
{
    return type >= first_address_record_type && type <= last_address_record_type;
}

// The bytes an address record of this type holds: a segment or the upper
// half of a linear address (02, 04), or a start address (03, 05).
constexpr unsigned address_record_length(unsigned type)
{
    return type == 0x02 || type == 0x04 ? 2 : 4;
}

constexpr bool is_address_record(unsigned type, unsigned byte_count, unsigned address_field)
{
    return is_address_record_type(type) && byte_count == address_record_length(type) && address_field == 0;
}

// The UTF-8 byte-order mark that Windows editors put before text.
constexpr unsigned char byte_order_mark[] = {0xEF, 0xBB, 0xBF};
constexpr int byte_order_mark_length = sizeof byte_order_mark;

// A carriage return, a line feed, or both: each ends a line, and the line
// ends that follow it end only empty lines.
constexpr bool ends_line(unsigned char byte)
{
    return byte == '\r' || byte == '\n';
}

// A line of nothing but these is empty, as editors leave a blank line.
constexpr bool is_blank(unsigned char byte)
{
    return byte == ' ' || byte == '\t';
}

// Where the reader is in its steps. At the start of a line it skips a
// byte-order mark (at the start of the input only), empty lines and lines of
// blanks; then it drops the record's prefix, and stores the bytes up to the
// next line end (digits a to f in upper case, the only case the calculator
// reads), unless the prefix it dropped is an address record's.
class reader_position {
public:
    // Whether the next bytes go to the start of a line or its prefix.
    bool dropping() const { return line_start_ || dropping_ > 0; }
    // Skips and drops what it still drops of these next bytes; returns how
    // many.
    std::size_t drop(const unsigned char* bytes, std::size_t count)
    {
        // Most often the line starts with its record's colon, after the line
        // feed of a CR LF, and the bytes hold its whole prefix.
        if (line_start_ && blanks_ == 0 && mark_matched_ < 0) {
            const std::size_t at = bytes[0] == '\n' ? 1 : 0;
            if (at == count) {
                return at;
            }
            if (bytes[at] == ':' && count - at >= record_prefix_length) {
                std::memcpy(prefix_, bytes + at, record_prefix_length);
                line_start_ = false;
                dropping_ = 0;
                storing_ = !gives_an_address();
                return at + record_prefix_length;
            }
        }
        return drop_in_steps(bytes, count);
    }
    // Whether the bytes after the dropped ones are stored, up to the line end.
    bool storing() const { return storing_; }
    // A carriage return or line feed met while not dropping: returns how many
    // stored bytes it takes back.
    int end_line()
    {
        line_start_ = true;
        dropping_ = record_prefix_length;
        return storing_ ? checksum_digit_count : 0;
    }
    // What the end of the input takes back of the stored_on_line bytes that
    // an unended last line stored: up to the checksum's two digits.
    int end_input(std::uint64_t stored_on_line) const
    {
        if (dropping() || !storing_) {
            return 0;
        }
        return stored_on_line < checksum_digit_count ? static_cast<int>(stored_on_line)
                                                     : checksum_digit_count;
    }
    // The load address in the prefix last dropped, or no_address when its
    // digits spell none.
    std::uint32_t load_address() const;
    static constexpr std::uint32_t no_address = ~std::uint32_t{0};

private:
    std::size_t drop_in_steps(const unsigned char* bytes, std::size_t count);
    std::size_t skip_line_start(const unsigned char* bytes, std::size_t count);
    // Whether the prefix dropped is a well-formed address record's; most
    // records are data, which their type's last digit tells at once.
    bool gives_an_address() const
    {
        return static_cast<unsigned char>(prefix_[record_prefix_length - 1] - '0' -
                                          first_address_record_type) <=
                   last_address_record_type - first_address_record_type &&
               is_address_prefix();
    }
    bool is_address_prefix() const;
    void start_prefix(const unsigned char* taken, int count);

    bool line_start_ = true;
    int mark_matched_ = 0;  // of the byte-order mark; -1 once past it
    int blanks_ = 0;        // at the start of the line so far
    int dropping_ = record_prefix_length;
    bool storing_ = true;
    // The prefix being dropped, where its bytes decide whether it is an
    // address record's.
    unsigned char prefix_[record_prefix_length] = {};
};

enum class read_outcome {
    complete,   // the input was read to its end
    too_large,  // the input holds more than the body can take, or is longer
                // than object_text_limit
    failed,     // the input could not be read to its end
};

// Told of the bytes the reader reads, a block at a time, in order: exactly
// those it read, up to the one at which it stopped.
class read_observer {
public:
    virtual void bytes_read(const unsigned char* bytes, std::size_t count) = 0;

protected:
    ~read_observer() = default;
};

// How far past what a program keeps a too large input goes, for the message
// that says so: the reader reads on past the body's end only to count.
struct input_excess {
    bool too_long;              // it goes on past object_text_limit
    std::uint64_t most_digits;  // otherwise the most digits it kept at any one line end
};

// With too_large, excess (where given) tells how far past the body the input
// went. The observer is told the bytes up to the first that did not fit;
// those read after it only to count are its own. first_data_address (where
// given) is the load address of the first record whose data reached the
// body, or reader_position::no_address.
// With digit_case::as_given, digits a to f stay in lower case, for a body
// that is decoded next rather than written as it is.
enum class digit_case : unsigned char { upper, as_given };
read_outcome read_object_text(byte_source& input, program_body& body, read_observer* observer = nullptr,
                              input_excess* excess = nullptr, std::uint32_t* first_data_address = nullptr,
                              digit_case digits = digit_case::upper);

#endif
