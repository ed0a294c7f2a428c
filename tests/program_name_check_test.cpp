/*
 * Checks which program names draw a warning, and the exact wording of it. Each case copies a name
 * into a zero-filled program_name, calls describe_program_name_problem and compares the text when
 * a warning is given. A last test fills the whole name with bytes that need escaping, the longest
 * form a name can take.
 */
#include "convert/program_name_check.h"

#include "labelled_case.h"
#include "tool_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct name_case : labelled_case {
    std::string name;
    std::string expected;  // empty: the calculator takes the name
};

class program_name_check_cases : public testing::TestWithParam<name_case> {};

// The name is zero-filled first, so shorter names end in zero bytes. The copy checks no length: a
// case's name must fit name.bytes.
TEST_P(program_name_check_cases, warns_with_the_name_escaped)
{
    const name_case& c = GetParam();
    program_name name{};
    std::memcpy(name.bytes, c.name.data(), c.name.size());
    char text[400] = "untouched";
    const bool warned = describe_program_name_problem(name, text, sizeof text);
    EXPECT_EQ(warned, !c.expected.empty());
    if (warned) {
        EXPECT_EQ(std::string(text), c.expected);
    }
}

// The whole name is shown escaped, but the reason names one character, the first at fault.
INSTANTIATE_TEST_SUITE_P(
    program_name_check, program_name_check_cases,
    testing::Values(
        name_case{"capitals", "HELLO", ""}, name_case{"one_letter", "A", ""},
        name_case{"eight_characters", "ABCDEFG1", ""}, name_case{"theta_first_and_later", "[A1[", ""},
        name_case{"empty", "", empty_name_warning}, name_case{"lower_case", "hello", lower_case_name_warning},
        name_case{"digit_first", "1ABC", unreachable_name_warning("1ABC", "starts with the digit '1'")},
        name_case{"blank", "MY PROG", unreachable_name_warning("MY PROG", "holds a blank")},
        name_case{"line_feed", "HELLO\n", line_feed_name_warning},
        name_case{"bytes_above_0x7e", "\xE9T\xE9", unreachable_name_warning("\\xE9T\\xE9", "holds '\\xE9'")},
        name_case{"control_code", "A\x03", unreachable_name_warning("A\\x03", "holds '\\x03'")},
        name_case{"quote", "A'B", unreachable_name_warning("A\\'B", "holds '\\''")}),
    named_by_label{});

TEST(program_name_check, full_name_of_escaped_bytes_fits_the_text)
{
    program_name name{};
    // A full name has no closing zero. Eight escapes of four characters make 32; with 14 before
    // them and 2 after, that is 48.
    std::memset(name.bytes, 0xFF, program_name_length);
    char text[400];
    ASSERT_TRUE(describe_program_name_problem(name, text, sizeof text));
    EXPECT_EQ(std::string(text).substr(0, 48), "program name '\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF' ");
}

}  // namespace
