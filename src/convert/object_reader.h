// Reads the object text that the assembler writes and fills the program body
// with the data digits of its records, by fixed positions only.
#ifndef VEZ3K_CONVERT_OBJECT_READER_H
#define VEZ3K_CONVERT_OBJECT_READER_H

#include "byte_stream.h"
#include "program.h"

#include <cstddef>
#include <cstdint>

// A real object text of a full program is a few hundred KB even with one-byte
// records: an input longer than this is no object text, and may have no end
// (carriage returns alone never fill the body).
constexpr std::uint32_t object_text_limit = 16u * 1024 * 1024;

// The reader's steps: what it drops, keeps and takes back. The reader takes
// these steps, the object text check follows them to know which bytes reach
// the program, and the warnings name them.
//
// Each record starts with ":", a byte count, a load address and a type: the
// first record's are dropped.
constexpr int record_prefix_length = 9;
// After a carriage return: its line feed and the next record's prefix.
constexpr int bytes_after_carriage_return = 1 + record_prefix_length;
// A line feed alone ends a line as a carriage return and its line feed do:
// the next record's prefix is dropped after it.
constexpr int bytes_after_line_feed = record_prefix_length;
// The record's checksum digits, copied before the line end showed that they
// were not data: the line end takes them back.
constexpr int checksum_digit_count = 2;
// Records of types 02 to 05 give addresses, not data (extended segment
// address, start segment address, extended linear address, start linear
// address): their lines store nothing, and their line ends take nothing back.
constexpr unsigned char first_address_record_type = 0x02;
constexpr unsigned char last_address_record_type = 0x05;

constexpr bool is_address_record_type(unsigned type)
{
    return type >= first_address_record_type && type <= last_address_record_type;
}

constexpr bool ends_line(unsigned char byte)
{
    return byte == '\r' || byte == '\n';
}

// Where the reader is in its steps. Between line ends it drops bytes (a
// record's prefix, or what follows a carriage return), and then stores the
// bytes up to the next line end (digits a to f in upper case, the only case
// the calculator reads), unless the prefix it dropped is an address record's.
class reader_position {
public:
    // Bytes still to drop.
    int dropping() const { return dropping_; }
    // Drops what it still drops of these next bytes; returns how many.
    std::size_t drop(const unsigned char* bytes, std::size_t count)
    {
        // Most often none of them is the prefix yet: a carriage return's line feed.
        if (count + record_prefix_length <= static_cast<std::size_t>(dropping_)) {
            dropping_ -= static_cast<int>(count);
            return count;
        }
        return drop_with_prefix(bytes, count);
    }
    // Whether the bytes after the dropped ones are stored, up to the line end.
    bool storing() const { return storing_; }
    // A carriage return or line feed met while not dropping: returns how many
    // stored bytes it takes back.
    int end_line(unsigned char line_end);

private:
    std::size_t drop_with_prefix(const unsigned char* bytes, std::size_t count);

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

// How far past what a program holds a too large input goes, for the message
// that says so: the reader reads on past the body's end only to count.
struct input_excess {
    bool too_long;              // it goes on past object_text_limit
    std::uint64_t most_digits;  // otherwise the most digits it held at any one time
};

// With too_large, excess (where given) tells how far past the body the input
// went. The observer is told the bytes up to the first that did not fit;
// those read after it only to count are its own.
read_outcome read_object_text(byte_source& input, program_body& body, read_observer* observer = nullptr,
                              input_excess* excess = nullptr);

#endif
