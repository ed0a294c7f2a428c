#include "convert/given_program_name.h"

#include "labelled_case.h"
#include "tool_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
                      ""},
        // Exactly as many bytes as the warning shows: no "...".
        argument_case{"sixty_four_bytes", std::string(64, 'A'), "AAAAAAAA",
                      cut_name_warning(std::string(64, 'A'), "AAAAAAAA")},
        argument_case{"sixty_five_bytes", std::string(65, 'A'), "AAAAAAAA",
                      cut_name_warning(std::string(64, 'A') + "...", "AAAAAAAA")}),
    named_by_label{});

// The name entry's characters, taken as the entry takes its keys: '\b' is an
// erase, theta in UTF-8 is taken as theta, any other byte as itself.
struct entered_case : labelled_case {
    std::string keys;
    bool unended;
    std::string expected_name;                   // the 8 bytes stored
    std::string expected_shown;                  // what the entry shows at the end
    std::vector<std::string> expected_warnings;  // the unended entry's, then the cut name's
};

class entered_names : public testing::TestWithParam<entered_case> {};

TEST_P(entered_names, take_seven_characters_by_the_arguments_rule)
{
    const entered_case& c = GetParam();
    name_in_progress taking = start_name(entry_character_most, true);
    std::string shown;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        const auto byte = static_cast<unsigned char>(c.keys[i]);
        if (byte == '\b') {
            if (erase_name_character(taking)) {
                shown.pop_back();
            }
        } else if (byte == theta_in_utf8[0] && i + 1 < c.keys.size() &&
                   static_cast<unsigned char>(c.keys[i + 1]) == theta_in_utf8[1]) {
            if (take_name_theta(taking)) {
                shown += '[';
            }
            ++i;
        } else if (take_name_byte(taking, byte)) {
            shown += c.keys[i];
        }
    }
    const given_program_name name = finish_name(taking, c.unended);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.stored.bytes), program_name_length),
              c.expected_name);
    EXPECT_EQ(shown, c.expected_shown);
    std::vector<std::string> warnings;
    char text[name_warning_capacity];
    if (describe_unended_entry(name, text, sizeof text)) {
        warnings.emplace_back(text);
    }
    if (describe_cut_name(name, text, sizeof text)) {
        warnings.emplace_back(text);
    }
    EXPECT_EQ(warnings, c.expected_warnings);
}

INSTANTIATE_TEST_SUITE_P(
    name_entry, entered_names,
    testing::Values(
        entered_case{"seven_characters", "ABCDEFG", false, std::string("ABCDEFG\0", 8), "ABCDEFG", {}},
        entered_case{"eighth_refused",
                     "ABCDEFGH",
                     false,
                     std::string("ABCDEFG\0", 8),
                     "ABCDEFG",
                     {cut_entered_name_warning("ABCDEFGH", "ABCDEFG")}},
        entered_case{"theta_as_one_character",
                     "\xCE\xB8"
                     "ABCDEF",
                     false,
                     "[ABCDEF" + std::string(1, '\0'),
                     "[ABCDEF",
                     {}},
        entered_case{"theta_refused_shown_as_given",
                     "ABCDEFG\xCE\xB8",
                     false,
                     std::string("ABCDEFG\0", 8),
                     "ABCDEFG",
                     {cut_entered_name_warning("ABCDEFG\\xCE\\xB8", "ABCDEFG")}},
        entered_case{"theta_erased_with_both_its_bytes",
                     "A\xCE\xB8\b"
                     "B",
                     false,
                     std::string("AB\0\0\0\0\0\0", 8),
                     "AB",
                     {}},
        entered_case{"erase_after_theta_keeps_what_was_given_before",
                     "\xCE\xB8"
                     "BCDEFG\bXYZ",
                     false,
                     std::string("[BCDEFX\0", 8),
                     "[BCDEFX",
                     {cut_entered_name_warning("\\xCE\\xB8"
                                               "BCDEFXYZ",
                                               "[BCDEFX")}},
        // Refused characters are forgotten once a key makes room again.
        entered_case{
            "refused_then_erased", "ABCDEFGHIJ\b", false, std::string("ABCDEF\0\0", 8), "ABCDEF", {}},
        entered_case{"erase_with_nothing_held", "\b\bA", false, std::string("A\0\0\0\0\0\0\0", 8), "A", {}},
        entered_case{"long_entry_shown_in_part",
                     std::string(200, 'A'),
                     false,
                     std::string("AAAAAAA\0", 8),
                     "AAAAAAA",
                     {cut_entered_name_warning(std::string(64, 'A') + "...", "AAAAAAA")}},
        entered_case{"unended", "AB", true, std::string("AB\0\0\0\0\0\0", 8), "AB", {unended_entry_warning}},
        entered_case{"unended_and_cut",
                     "ABCDEFGH",
                     true,
                     std::string("ABCDEFG\0", 8),
                     "ABCDEFG",
                     {unended_entry_warning, cut_entered_name_warning("ABCDEFGH", "ABCDEFG")}}),
    named_by_label{});

}  // namespace
