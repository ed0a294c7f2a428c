#include "convert/given_program_name.h"

#include "labelled_case.h"
#include "tool_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct argument_case : labelled_case {
    std::string argument;
    std::string expected_name;  // the 8 bytes stored
    std::string expected_cut;   // the warning, or empty for none
};

class name_arguments : public testing::TestWithParam<argument_case> {};

TEST_P(name_arguments, store_theta_as_the_calculators_and_count_it_once)
{
    const argument_case& c = GetParam();
    const given_program_name name = name_from_argument(c.argument.c_str());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.stored.bytes), program_name_length),
              c.expected_name);
    char text[400] = "untouched";
    const bool cut = describe_cut_name(name, text, sizeof text);
    EXPECT_EQ(cut, !c.expected_cut.empty());
    if (cut) {
        EXPECT_EQ(std::string(text), c.expected_cut);
    }
}

INSTANTIATE_TEST_SUITE_P(
    program_name_argument, name_arguments,
    testing::Values(
        argument_case{"theta_first", "\xCE\xB8X", std::string("[X\0\0\0\0\0\0", 8), ""},
        argument_case{"bracket_as_it_is", "[X", std::string("[X\0\0\0\0\0\0", 8), ""},
        // Eight characters in sixteen bytes fit whole.
        argument_case{"eight_thetas", "\xCE\xB8\xCE\xB8\xCE\xB8\xCE\xB8\xCE\xB8\xCE\xB8\xCE\xB8\xCE\xB8",
                      "[[[[[[[[", ""},
        argument_case{"theta_as_the_eighth_character", "ABCDEFG\xCE\xB8", "ABCDEFG[", ""},
        // The warning shows the argument as given and the name as stored.
        argument_case{"theta_as_the_ninth_character", "ABCDEFGH\xCE\xB8", "ABCDEFGH",
                      cut_name_warning("ABCDEFGH\\xCE\\xB8", "ABCDEFGH")},
        argument_case{"theta_in_a_cut_name", "ABCDEFG\xCE\xB8X", "ABCDEFG[",
                      cut_name_warning("ABCDEFG\\xCE\\xB8X", "ABCDEFG[")},
        // Other bytes, and the first of theta's alone, are taken as they are.
        argument_case{"other_greek_letter", "\xCE\xB9", std::string("\xCE\xB9\0\0\0\0\0\0", 8), ""},
        argument_case{"lone_first_byte_at_the_end", "AB\xCE", std::string("AB\xCE\0\0\0\0\0", 8), ""},
        argument_case{"lone_first_byte_before_theta", "\xCE\xCE\xB8", std::string("\xCE[\0\0\0\0\0\0", 8),
                      ""}),
    named_by_label{});

}  // namespace
