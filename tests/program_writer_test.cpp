/*
 * Writes program files into a memory sink and checks their bytes field by field. Small helpers
 * turn strings into the writer's name and body types and read words back from the result. Fixed
 * cases pin down lengths and checksums worked out beforehand, and a sweep then covers each body
 * length up to the capacity. The remaining tests cover byte order, a checksum past 16 bits and
 * sinks that run out of room.
 */
#include "convert/program_writer.h"

#include "expected_program_file.h"
#include "labelled_case.h"
#include "memory_stream.h"
#include "program_file_layout.h"
#include "tool_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Unused places stay zero, and the checksums below count on that. At most eight characters may be
// given; the copy does not check.
program_name name_of(const char* characters)
{
    program_name name{};
    std::memcpy(name.bytes, characters, std::strlen(characters));
    return name;
}

// Bytes past the length are left unset, so only the first body.length of them mean anything. The
// string must fit both the body and a 16-bit length.
program_body body_of(const std::string& bytes)
{
    program_body body;
    std::memcpy(body.bytes, bytes.data(), bytes.size());
    body.length = static_cast<std::uint16_t>(bytes.size());
    return body;
}

unsigned word_at(const std::string& file, std::size_t offset)
{
    // Each byte as unsigned before the shift: promoted, it would be an int.
    const unsigned low = static_cast<unsigned char>(file[offset]);
    const unsigned high = static_cast<unsigned char>(file[offset + 1]);
    // The shift binds tighter than the or: bytes 2Ch 01h give 2Ch | 100h = 12Ch, which is 300.
    return low | high << 8;
}

std::string written(const program_body& body, const program_name& name)
{
    memory_sink sink;
    EXPECT_TRUE(write_program_file(sink, body, name));
    return sink.bytes;
}

// For a body of n bytes the file takes n + 76, the data section n + 19 and the variable data n +
// 2. The nine bytes of hello_body give 85, 28 and 11.
struct writer_case : labelled_case {
    const char* name;
    std::string body;
    std::size_t file_size;
    unsigned data_section_length;
    unsigned variable_data_length;
    unsigned checksum;
};

class program_writer_cases : public testing::TestWithParam<writer_case> {};

TEST_P(program_writer_cases, writes_lengths_and_checksum)
{
    const writer_case& c = GetParam();
    const std::string file = written(body_of(c.body), name_of(c.name));
    // Stops here on a wrong size, since the checks below index into the file.
    ASSERT_EQ(file.size(), c.file_size);
    EXPECT_EQ(file.substr(0, head_size), program_file_head);
    EXPECT_EQ(word_at(file, data_section_length_offset), c.data_section_length);
    EXPECT_EQ(word_at(file, data_section_offset), variable_header_length);
    EXPECT_EQ(word_at(file, variable_data_length_offset), c.variable_data_length);
    EXPECT_EQ(file[type_offset], static_cast<char>(protected_program_type));
    const program_name name = name_of(c.name);
    EXPECT_EQ(file.substr(name_offset, name_size), std::string(name.bytes, name.bytes + 8));
    EXPECT_EQ(file[version_offset], static_cast<char>(version_written));
    EXPECT_EQ(file[flag_offset], static_cast<char>(flag_written));
    EXPECT_EQ(word_at(file, repeated_data_length_offset), c.variable_data_length);
    EXPECT_EQ(word_at(file, program_length_offset), c.body.size());
    EXPECT_EQ(file.substr(body_offset, c.body.size()), c.body);
    EXPECT_EQ(word_at(file, file.size() - 2), c.checksum);
    // The file the tests of the built tool expect, built apart from the writer.
    EXPECT_EQ(file, expected_program_file(c.name, c.body));
}

// The empty body shows how a checksum comes about: header length 13, data length 2, type 6, 'A'
// 65, version 1, flag 0 and data length 2 again add up to 89, or 59h.
INSTANTIATE_TEST_SUITE_P(
    program_writer, program_writer_cases,
    testing::Values(writer_case{"prefix_only", "A", token_prefix, 79, 22, 5, 0x01C8},
                    writer_case{"hello_program", "HELLO", hello_body, 85, 28, 11, 0x0481},
                    writer_case{"single_byte", "A", token_prefix.substr(0, 1), 77, 20, 3, 0x0117},
                    writer_case{"empty_body", "A", "", 76, 19, 2, 0x0059},
                    writer_case{"empty_name", "", token_prefix, 79, 22, 5, 0x01C8 - 'A'},
                    writer_case{"name_byte_above_7f_counts_unsigned", "\xE9", token_prefix, 79, 22, 5,
                                0x01C8 - 'A' + 233}),
    named_by_label{});

// 300 is 12Ch and the data section's 319 is 13Fh, so both bytes of each word are filled and a swap
// would show.
TEST(program_writer, writes_every_length_field_low_byte_first)
{
    const std::string file = written(body_of(std::string(300, 'A')), name_of("A"));
    EXPECT_EQ(file.substr(program_length_offset, 2), "\x2C\x01");
    EXPECT_EQ(file.substr(data_section_length_offset, 2), "\x3F\x01");
}

TEST(program_writer, lays_out_every_body_length_up_to_the_capacity)
{
    program_body body;
    for (std::size_t i = 0; i < program_body_capacity; ++i) {
        // As 7 is odd, the pattern repeats only after 256 bytes, so a body copied from a slightly
        // wrong place does not compare equal.
        body.bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    const program_name name = name_of("LENGTHS");
    // The body is written to the sink, or copied into the space it reserves.
    for (const sink_space gives : {sink_space::not_given, sink_space::given}) {
        for (std::size_t n = 0; n <= program_body_capacity; ++n) {
            body.length = static_cast<std::uint16_t>(n);
            // No limit on the bytes taken, and a new sink for each length, so nothing is left over
            // from the file before.
            memory_sink sink(std::string::npos, gives);
            ASSERT_TRUE(write_program_file(sink, body, name));
            const std::string& file = sink.bytes;
            ASSERT_EQ(file.size(), bytes_around_body + n);
            ASSERT_EQ(word_at(file, data_section_length_offset), n + 19);
            ASSERT_EQ(word_at(file, variable_data_length_offset), n + 2);
            ASSERT_EQ(word_at(file, repeated_data_length_offset), n + 2);
            ASSERT_EQ(word_at(file, program_length_offset), n);
            ASSERT_EQ(std::memcmp(file.data() + body_offset, body.bytes, n), 0);
            unsigned sum = 0;
            for (std::size_t i = data_section_offset; i < body_offset + n; ++i) {
                sum += static_cast<unsigned char>(file[i]);
            }
            ASSERT_EQ(word_at(file, body_offset + n), sum & 0xFFFF) << "body length " << n;
        }
    }
}

TEST(program_writer, checksum_keeps_only_the_low_sixteen_bits)
{
    // 300 bytes of 0xFF sum to 76,500 on their own.
    const std::string file = written(body_of(std::string(300, '\xFF')), name_of("A"));
    unsigned sum = 0;
    for (std::size_t i = data_section_offset; i < file.size() - 2; ++i) {
        sum += static_cast<unsigned char>(file[i]);
    }
    ASSERT_GT(sum, 0xFFFFu);
    // The other fields add 224 to the 76,500, which makes 76,724: below twice 65,536, so taking
    // 10000h away once gives the low sixteen bits, 11,188.
    EXPECT_EQ(word_at(file, file.size() - 2), sum - 0x10000);
}

TEST(program_writer, reports_a_sink_that_refuses_bytes)
{
    for (const sink_space gives : {sink_space::not_given, sink_space::given}) {
        // The whole file would take 85 bytes. The sinks refuse at the very start, where the name
        // begins at 60, and one byte short of the end, so a failure must be passed on from early
        // and late writes alike.
        for (const std::size_t capacity : {std::size_t{0}, std::size_t{60}, std::size_t{84}}) {
            memory_sink sink(capacity, gives);
            EXPECT_FALSE(write_program_file(sink, body_of(hello_body), name_of("HELLO"))) << capacity;
        }
    }
}

}  // namespace
