// --listing through the built tool: from object text, a binary and standard
// input, its lines read back by the tests' own rules; the converter's
// warnings and failures as in a conversion; and no file written.
#include "labelled_case.h"
#include "listing_lines.h"
#include "scratch_files.h"
#include "tool_runner.h"
#include "tool_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// The example's machine code (examples/hello.z80), as pasmo assembles it.
const std::string hello_code =
    std::string("\xEF\x40\x45\xEF\x58\x45\x21\xA5\x9D\xEF\x0A\x45\xEF\x2E\x45\xC9", 16) + "HELLO, WORLD!" +
    std::string(1, '\0');
const std::string hello_object_text =
    ":109D9500EF4045EF584521A59DEF0A45EF2E45C9F2\r\n:0E9DA50048454C4C4F2C20574F524C44210047\r\n:"
    "00000001FF\r\n";

std::string every_byte_value()
{
    std::string bytes;
    for (int value = 0; value < 256; ++value) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

std::set<std::string> names_in(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

struct listing_case : labelled_case {
    std::vector<std::string> arguments;  // in.obj holds the input; - reads standard input
    std::string input;
    int expected_status;
    std::string expected_code;    // the bytes the listing spells, for status 0
    std::string expected_output;  // for a run that lists nothing
    std::string expected_errors;
};

class listings : public testing::TestWithParam<listing_case> {};

TEST_P(listings, spell_the_machine_code_line_by_line)
{
    const listing_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.obj"), c.input);
    tool_options options;
    options.input = c.input;
    const tool_run run = run_tool(folder.path(), c.arguments, options);
    EXPECT_EQ(run.exit_status, c.expected_status);
    EXPECT_EQ(run.errors, as_printed(c.expected_errors));
    // No banner, and no file written under any name.
    EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"in.obj"});
    if (c.expected_status != 0) {
        EXPECT_EQ(run.output, as_printed(c.expected_output));
        return;
    }
    const std::string text = without_carriage_returns(run.output);
    EXPECT_EQ(run.output, as_printed(text));
    const read_listing read = read_listing_lines(text);
    EXPECT_TRUE(read.faults.empty()) << testing::PrintToString(read.faults);
    EXPECT_EQ(read.machine_code, c.expected_code);
}

const std::string checksum_off = ":03000000C9C9C9A3\r\n:00000001FF\r\n";
const std::string checksum_warning = "in.obj:1: warning: " + bad_checksum_warning + "\n";

INSTANTIATE_TEST_SUITE_P(
    listing, listings,
    testing::Values(
        listing_case{{"object_text"}, {"--listing", "in.obj"}, hello_object_text, 0, hello_code, "", ""},
        listing_case{{"object_text_short_option_after_it"},
                     {"in.obj", "-l"},
                     hello_object_text,
                     0,
                     hello_code,
                     "",
                     ""},
        listing_case{
            {"object_text_from_standard_input"}, {"-l", "-"}, hello_object_text, 0, hello_code, "", ""},
        // Records of odd lengths in lower case: the lines follow the bytes,
        // not the records.
        listing_case{{"records_of_odd_lengths"},
                     {"-l", "in.obj"},
                     ":039D9500efbead71\r\n:059D98000102030405B7\r\n:019D9D00FFC6\r\n:00000001FF\r\n",
                     0,
                     "\xEF\xBE\xAD\x01\x02\x03\x04\x05\xFF",
                     "",
                     ""},
        listing_case{{"binary_of_every_byte_value"},
                     {"--binary", "-l", "in.obj"},
                     every_byte_value(),
                     0,
                     every_byte_value(),
                     "",
                     ""},
        listing_case{{"binary_of_one_line"},
                     {"--binary", "-l", "in.obj"},
                     "\x01\x02\x03\x04\x05\x06\x07\x08",
                     0,
                     "\x01\x02\x03\x04\x05\x06\x07\x08",
                     "",
                     ""},
        listing_case{{"binary_of_one_byte_more"},
                     {"--binary", "-l", "in.obj"},
                     std::string("\x00\x01\x02\x03\x04\x05\x06\x07\xC9", 9),
                     0,
                     std::string("\x00\x01\x02\x03\x04\x05\x06\x07\xC9", 9),
                     "",
                     ""},
        // The header of a compiled program is left out, as in a conversion:
        // one types in the code that runs at 9D95h.
        listing_case{
            {"header_left_out"},
            {"-l", "in.obj"},
            ":049D9300BB6DC9C912\r\n:00000001FF\r\n",
            0,
            "\xC9\xC9",
            "",
            "vez3k: note: the program starts with BB 6D, the header of a compiled program: vez3k left "
            "it out, so that the code lands at 9D95h as it was assembled\n"},
        // The converter's warnings apply; the name's and the output's do
        // not, as there are none.
        listing_case{
            {"warning_shown"}, {"-l", "in.obj"}, checksum_off, 0, "\xC9\xC9\xC9", "", checksum_warning},
        listing_case{{"strict_refuses_a_warning"},
                     {"-l", "--strict", "in.obj"},
                     checksum_off,
                     7,
                     "",
                     warnings_as_errors,
                     checksum_warning},
        listing_case{{"undecodable_record"},
                     {"-l", "in.obj"},
                     ":03000000C9C9CXA2\r\n:00000001FF\r\n",
                     8,
                     "",
                     input_holds_no_program,
                     "vez3k: in.obj: line 1: --listing cannot decode the record: 'X' in column 15 is not a "
                     "hexadecimal digit (0-9, A-F or a-f)\n"
                     "in.obj:1: warning: 'X' in column 15 is not a hexadecimal digit (0-9, A-F or a-f)\n"},
        listing_case{{"empty_input"},
                     {"-l", "in.obj"},
                     "",
                     8,
                     "",
                     input_holds_no_program,
                     "vez3k: in.obj: is empty: it holds no program\n"},
        listing_case{{"input_missing"},
                     {"-l", "absent.obj"},
                     "",
                     2,
                     "",
                     input_not_opened,
                     "vez3k: absent.obj: No such file or directory\n"},
        listing_case{{"no_input"}, {"-l"}, "", 1, "", usage_text, help_hint},
        listing_case{{"an_output_too"},
                     {"-l", "in.obj", "out.8xp"},
                     hello_object_text,
                     1,
                     "",
                     usage_text,
                     extra_operand_errors("out.8xp")}),
    named_by_label{});

// The example's listing as the manual shows it: what a user types in.
TEST(listing, of_the_example_is_what_the_manual_shows)
{
    scratch_folder folder;
    write_file(folder.file("hello.obj"), hello_object_text);
    const tool_run run = run_tool(folder.path(), {"-l", "hello.obj"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, as_printed("AsmPrgm\n"
                                     "9D95  EF4045EF584521A5  C6\n"
                                     "9D9D  9DEF0A45EF2E45C9  06\n"
                                     "9DA5  48454C4C4F2C2057  17\n"
                                     "9DAD  4F524C442100  52\n"));
    EXPECT_EQ(run.errors, "");
}

}  // namespace
