#include "program_writer.h"

#include "byte_sum.h"

namespace {

constexpr unsigned char signature_tail[] = {0x1A, 0x0A, 0x00};
constexpr char file_comment[] = "Comment: assembly programm................";
constexpr std::uint16_t comment_length = program_file_comment_length;
static_assert(sizeof file_comment - 1 == comment_length, "the comment field is 42 bytes");

// The bytes that the variable header length counts: data length (2), type,
// name (8), version and flag.
constexpr std::uint16_t variable_header_length = 13;
// The header length field, the variable header and the repeated data length.
constexpr std::uint16_t data_section_overhead = 2 + variable_header_length + 2;
// The program length field ahead of the body.
constexpr std::uint16_t program_length_field = 2;

constexpr unsigned char protected_program_type = 0x06;
constexpr unsigned char program_type = 0x05;
constexpr unsigned char variable_version = 0x01;
constexpr unsigned char kept_in_ram = 0x00;
constexpr unsigned char archived_bit = 0x80;

static_assert(program_file_overhead == program_file_signature_length + sizeof signature_tail +
                                           comment_length + 2 + data_section_overhead + program_length_field +
                                           2,
              "the signature, comment and lengths, the variable's entry and the checksum");

// The fields ahead of the body, made up in place: they are written in
// one block, and the checksum adds up the part of them that the data section
// holds.
struct file_head {
    unsigned char bytes[program_file_overhead - 2];
    std::size_t length;

    void append(unsigned char byte) { bytes[length++] = byte; }

    void append_word(std::uint16_t value)
    {
        append(low_byte(value));
        append(high_byte(value));
    }
};

}  // namespace

bool write_program_file(byte_sink& output, const program_body& body, const program_name& name,
                        const program_file_flags& flags)
{
    const std::uint16_t n = body.length;
    const auto variable_data_length = static_cast<std::uint16_t>(n + program_length_field);
    const auto data_section_length = static_cast<std::uint16_t>(variable_data_length + data_section_overhead);

    file_head head{{}, 0};
    for (std::size_t i = 0; i < program_file_signature_length; ++i) {
        head.append(static_cast<unsigned char>(program_file_signature[i]));
    }
    for (const unsigned char byte : signature_tail) {
        head.append(byte);
    }
    const char* comment = flags.comment != nullptr ? flags.comment : file_comment;
    // A shorter comment is ended by zeros, as the field is read as a string.
    bool ended = false;
    for (int i = 0; i < comment_length; ++i) {
        ended = ended || comment[i] == '\0';
        head.append(ended ? 0 : static_cast<unsigned char>(comment[i]));
    }
    head.append_word(data_section_length);

    // The checksum covers the data section only: everything from here to the
    // end of the body.
    const std::size_t data_section_start = head.length;
    head.append_word(variable_header_length);
    head.append_word(variable_data_length);
    head.append(flags.unprotected ? program_type : protected_program_type);
    for (std::size_t i = 0; i < program_name_length; ++i) {
        head.append(name.bytes[i]);
    }
    head.append(variable_version);
    head.append(flags.archived ? archived_bit : kept_in_ram);
    head.append_word(variable_data_length);
    head.append_word(n);

    std::uint16_t checksum = add_up(0, head.bytes + data_section_start, head.length - data_section_start);
    bool written = output.write_bytes(head.bytes, head.length);
    // A sink that holds its bytes takes the body straight from the copy that
    // adds it up.
    unsigned char* const space = output.reserve(n);
    if (space != nullptr) {
        checksum = copy_adding_up(space, body.bytes, n, checksum);
    } else {
        checksum = add_up(checksum, body.bytes, n);
        written = output.write_bytes(body.bytes, n) && written;
    }
    const unsigned char checksum_field[] = {low_byte(checksum), high_byte(checksum)};
    return output.write_bytes(checksum_field, sizeof checksum_field) && written;
}
