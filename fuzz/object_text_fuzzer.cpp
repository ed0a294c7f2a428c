// Arbitrary bytes as an object file through the reader, and as a body and a
// name through the writer, each checked against the tests' own arithmetic:
// the outcome, the lengths and the body, the whole file, and that nothing
// lands past the body's buffer or past the largest file. The
// reader reads through the object text check, which may change nothing it
// reads, and every warning it words must be one line of text; blocks of any
// size give the same body and the same warnings.
#include "convert/object_reader.h"
#include "convert/object_text_warnings.h"
#include "convert/program_name_check.h"
#include "convert/program_writer.h"
#include "expected_program_file.h"
#include "memory_stream.h"
#include "program_file_layout.h"
#include "tool_texts.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t largest_file = bytes_around_body + body_capacity;
constexpr std::size_t no_failure = std::string::npos;

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// Room for the largest file and not a byte more.
class bounded_sink final : public byte_sink {
public:
    bool write_bytes(const unsigned char* given, std::size_t size) override
    {
        require(size <= largest_file - count, "the writer wrote past the largest file");
        std::memcpy(bytes + count, given, size);
        count += size;
        return true;
    }

    // The writer copies the body into the space a sink that holds its bytes
    // reserves, as the command line's output file does.
    unsigned char* reserve(std::size_t size) override
    {
        require(size <= largest_file - count, "the writer reserved space past the largest file");
        unsigned char* const space = bytes + count;
        count += size;
        return space;
    }

    unsigned char bytes[largest_file];
    std::size_t count = 0;
};

struct model_result {
    read_outcome outcome;
    std::vector<unsigned char> body;
};

int hex_value(std::uint8_t byte)
{
    if (byte >= '0' && byte <= '9') {
        return byte - '0';
    }
    if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'f') {
        return (byte | 0x20) - 'a' + 10;
    }
    return -1;
}

// The value of these hexadecimal digits, or -1.
long field(const std::uint8_t* digits, int count)
{
    long value = 0;
    for (int i = 0; i < count; ++i) {
        if (hex_value(digits[i]) < 0) {
            return -1;
        }
        value = value * 16 + hex_value(digits[i]);
    }
    return value;
}

// Whether these 9 bytes are the prefix of an address or start record: ":",
// the byte count its type gives (2 for 02 and 04, 4 for 03 and 05), the
// address 0000, and a type from 02 to 05.
bool address_prefix(const std::uint8_t* prefix)
{
    const long count = field(prefix + 1, 2);
    const long address = field(prefix + 3, 4);
    const long type = field(prefix + 7, 2);
    return prefix[0] == ':' && prefix[7] == '0' && type >= 2 && type <= 5 && address == 0 &&
           count == (type == 2 || type == 4 ? 2 : 4);
}

// Whether the body's digits, after its three tokens, start with BB6D or
// BB6C in either case.
bool starts_with_header(const std::vector<unsigned char>& body)
{
    if (body.size() < 7) {
        return false;
    }
    const auto digit = [&body](std::size_t at) { return hex_value(body[at]); };
    return digit(3) == 0xB && digit(4) == 0xB && digit(5) == 6 && (digit(6) == 0xD || digit(6) == 0xC);
}

bool line_end(std::uint8_t byte)
{
    return byte == '\r' || byte == '\n';
}

bool blank(std::uint8_t byte)
{
    return byte == ' ' || byte == '\t';
}

// What the reader must make of these bytes, worked out line by line on a
// buffer without a limit: a byte-order mark at the start is skipped; a line
// of nothing or of blanks alone, up to its carriage return or line feed, is
// skipped; any other line skips its blanks, then drops the next 9 bytes, then copies (a to f as A to F) up to
// its line end, which takes back 2 (or what there is), as the end of the input takes back up to 2 of what the
// last line copied; after the prefix of an address or start record it copies nothing and takes nothing back.
// Holding more than the body's room means too large.
model_result model_reader(const std::uint8_t* data, std::size_t size, std::size_t fail_at)
{
    model_result result{read_outcome::complete, {token_prefix.begin(), token_prefix.end()}};
    const std::size_t end = fail_at < size ? fail_at : size;
    std::size_t body_limit = body_capacity + 2;
    bool header_looked_for = false;
    if (fail_at != no_failure) {
        result.outcome = read_outcome::failed;
    }
    std::size_t at = end >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
    while (at < end) {
        std::size_t first = at;
        while (first < end && blank(data[first])) {
            ++first;
        }
        if (first == end) {
            break;
        }
        if (line_end(data[first])) {
            at = first + 1;
            continue;
        }
        const std::size_t prefix_end = first + 9;
        if (prefix_end >= end) {
            break;
        }
        std::uint8_t prefix[9];
        for (std::size_t i = 0; i < 9; ++i) {
            prefix[i] = data[first + i];
        }
        const bool storing = !address_prefix(prefix);
        std::size_t copied = 0;
        at = prefix_end;
        for (; at < end && !line_end(data[at]); ++at) {
            if (!storing) {
                continue;
            }
            // The body holds a record's two checksum digits past its capacity, for
            // as long as its line end has not removed them, and four digits
            // more where it starts with a compiled program's header.
            if (result.body.size() == body_limit) {
                result.outcome = read_outcome::too_large;
                return result;
            }
            result.body.push_back(data[at] >= 'a' && data[at] <= 'f' ? data[at] - 'a' + 'A' : data[at]);
            // Decided once, when the body first holds what a header takes.
            if (!header_looked_for && result.body.size() == 7) {
                header_looked_for = true;
                body_limit += starts_with_header(result.body) ? 4 : 0;
            }
            ++copied;
        }
        if (storing) {
            const std::size_t taken_back = at < end ? 2 : (copied < 2 ? copied : 2);
            result.body.resize(result.body.size() >= taken_back ? result.body.size() - taken_back : 0);
        }
        ++at;
    }
    return result;
}

// The file must be the one the file format gives for this name and body.
void check_written_file(const program_body& body, const program_name& name)
{
    const auto sink = std::make_unique<bounded_sink>();
    require(write_program_file(*sink, body, name), "the writer reported a fault");
    require(sink->count == bytes_around_body + body.length, "file length is not 76 plus the body");
    const std::string expected =
        expected_program_file(std::string(reinterpret_cast<const char*>(name.bytes), name_size),
                              std::string(reinterpret_cast<const char*>(body.bytes), body.length));
    require(std::memcmp(sink->bytes, expected.data(), expected.size()) == 0,
            "the file differs from the one its name and body give");
}

// A warning as it is printed: text, one line, nothing that moves the cursor.
void check_warning_text(const char* text, std::size_t room)
{
    std::size_t length = 0;
    while (length < room && text[length] != '\0') {
        ++length;
    }
    require(length > 0 && length < room, "a warning is empty or unterminated");
    for (std::size_t i = 0; i < length; ++i) {
        const auto character = static_cast<unsigned char>(text[i]);
        require(character >= 0x20 && character <= 0x7E, "a warning holds a byte that is not text");
    }
}

void check_warnings(const object_text_check& check)
{
    const auto described = std::make_unique<object_text_warnings>();
    describe_object_text_warnings(check, *described);
    require(described->count <= object_text_warning_most, "more warnings than the cap lets through");
    for (std::size_t i = 0; i < described->count; ++i) {
        check_warning_text(described->warnings[i].text, sizeof described->warnings[i].text);
    }
}

// How many bytes the check was handed: all the reader read.
std::size_t checked_bytes(std::size_t size, std::size_t fail_at, const object_text_check& check)
{
    const std::size_t read = static_cast<std::size_t>(check.bytes_checked());
    require(read <= size && read <= fail_at, "the check saw bytes the reader never read");
    return read;
}

// The same bytes handed over one at a time: where the blocks end changes
// nothing the check finds.
void check_fed_bytewise(const object_text_check& blockwise, const std::uint8_t* data, std::size_t count,
                        bool read_to_end)
{
    const auto check = std::make_unique<object_text_check>();
    const auto body = std::make_unique<program_body>();
    record_parser parser(*body, digit_case::upper, check.get());
    for (std::size_t i = 0; i < count; ++i) {
        parser.parse(data + i, 1);
    }
    parser.finish(read_to_end);
    const auto a = std::make_unique<object_text_warnings>();
    const auto b = std::make_unique<object_text_warnings>();
    describe_object_text_warnings(blockwise, *a);
    describe_object_text_warnings(*check, *b);
    require(a->count == b->count, "the warnings depend on the blocks");
    for (std::size_t i = 0; i < a->count; ++i) {
        require(a->warnings[i].line == b->warnings[i].line &&
                    std::strcmp(a->warnings[i].text, b->warnings[i].text) == 0,
                "a warning depends on the blocks");
    }
}

// Reads the bytes as blocks of block_size at most: the body must be the
// model's, and the warnings those of the check fed a byte at a time.
void check_reader(const std::uint8_t* data, std::size_t size, std::size_t fail_at, std::size_t block_size)
{
    // On the heap, so that a store past the struct meets the sanitizer's
    // guard; a store into the length behind the buffer shows in the length.
    const auto body = std::make_unique<program_body>();
    memory_source source(std::string(reinterpret_cast<const char*>(data), size), fail_at, block_size);
    const auto check = std::make_unique<object_text_check>();
    const read_outcome outcome = read_object_text(source, *body, check.get());
    check_warnings(*check);
    check_fed_bytewise(*check, data, checked_bytes(size, fail_at, *check), outcome == read_outcome::complete);
    const model_result expected = model_reader(data, size, fail_at);
    require(outcome == expected.outcome, "outcome");
    if (outcome == read_outcome::complete) {
        require(body->length == expected.body.size(), "body length");
        require(std::memcmp(body->bytes, expected.body.data(), body->length) == 0, "body bytes");
        // A body past the capacity still holds a header, and is too large
        // for a run to write once it is left out or not.
        if (body->length <= body_capacity) {
            program_name name{};
            check_written_file(*body, name);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::size_t whole = std::string::npos;
    check_reader(data, size, no_failure, whole);
    check_reader(data, size, size / 2, whole);
    // Blocks of a size the input chooses, so that they end anywhere.
    check_reader(data, size, no_failure, size > 0 ? 1 + data[size - 1] % 64 : 1);

    // The same bytes as a name and a body of any length the writer takes.
    if (size >= 8) {
        program_name name{};
        std::memcpy(name.bytes, data, 8);
        char text[400];
        if (describe_program_name_problem(name, text, sizeof text)) {
            check_warning_text(text, sizeof text);
        }
        const auto body = std::make_unique<program_body>();
        const std::size_t n = size - 8 < body_capacity ? size - 8 : body_capacity;
        std::memcpy(body->bytes, data + 8, n);
        body->length = static_cast<std::uint16_t>(n);
        check_written_file(*body, name);
    }
    return 0;
}
