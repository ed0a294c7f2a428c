#include "program_writer.h"

namespace {

constexpr unsigned char signature_tail[] = {0x1A, 0x0A, 0x00};
constexpr char file_comment[] = "Comment: assembly programm................";
constexpr std::uint16_t comment_length = 42;
static_assert(sizeof file_comment - 1 == comment_length, "the comment field is 42 bytes");

// The bytes that the variable header length counts: data length (2), type,
// name (8), version and flag.
constexpr std::uint16_t variable_header_length = 13;
// The header length field, the variable header and the repeated data length.
constexpr std::uint16_t data_section_overhead = 2 + variable_header_length + 2;
// The program length field ahead of the body.
constexpr std::uint16_t program_length_field = 2;

constexpr unsigned char protected_program_type = 0x06;
constexpr unsigned char variable_version = 0x01;
constexpr unsigned char kept_in_ram = 0x00;

static_assert(program_file_overhead == program_file_signature_length + sizeof signature_tail +
                                           comment_length + 2 + data_section_overhead + program_length_field +
                                           2,
              "the signature, comment and lengths, the variable's entry and the checksum");

// Counts every byte of the data section into the checksum as it passes.
struct checked_output {
    byte_sink& sink;
    std::uint16_t checksum;
    bool intact;

    void put(unsigned char byte)
    {
        intact = sink.put_byte(byte) && intact;
        checksum = static_cast<std::uint16_t>(checksum + byte);
    }

    void put_word(std::uint16_t value)
    {
        put(low_byte(value));
        put(high_byte(value));
    }
};

}  // namespace

bool write_program_file(byte_sink& output, const program_body& body, const program_name& name)
{
    const std::uint16_t n = body.length;
    const auto variable_data_length = static_cast<std::uint16_t>(n + program_length_field);
    const auto data_section_length = static_cast<std::uint16_t>(variable_data_length + data_section_overhead);

    checked_output out{output, 0, true};
    for (std::size_t i = 0; i < program_file_signature_length; ++i) {
        out.put(static_cast<unsigned char>(program_file_signature[i]));
    }
    for (const unsigned char byte : signature_tail) {
        out.put(byte);
    }
    for (int i = 0; i < comment_length; ++i) {
        out.put(static_cast<unsigned char>(file_comment[i]));
    }
    out.put_word(data_section_length);

    // The checksum covers the data section only: everything from here to the
    // end of the body.
    out.checksum = 0;
    out.put_word(variable_header_length);
    out.put_word(variable_data_length);
    out.put(protected_program_type);
    for (std::size_t i = 0; i < program_name_length; ++i) {
        out.put(name.bytes[i]);
    }
    out.put(variable_version);
    out.put(kept_in_ram);
    out.put_word(variable_data_length);
    out.put_word(n);
    for (std::uint16_t i = 0; i < n; ++i) {
        out.put(body.bytes[i]);
    }

    const std::uint16_t checksum = out.checksum;
    out.put_word(checksum);
    return out.intact;
}
