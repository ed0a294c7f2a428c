// The warnings and notes of the built tool on standard error: each the line
// it must be, while standard output, the program file and the exit status
// stay what they are without them.
#include "expected_program_file.h"
#include "fixture_files.h"
#include "labelled_case.h"
#include "malformed_objects.h"
#include "object_records.h"
#include "scratch_files.h"
#include "tool_runner.h"
#include "tool_texts.h"
#include "written_files.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The warnings as the tool prints them for the object file in.obj.
std::string printed_warnings(const std::vector<std::string>& warnings)
{
    std::string printed;
    for (const std::string& warning : warnings) {
        const std::size_t colon = warning.find(": ");
        // Only digits may stand before the first ": ", so "3: line after" becomes "in.obj:3:
        // warning: line after", the 2 skipping colon and space. A text without ": " gets the
        // general prefix, as does one that starts with it: there the first non-digit is at 0,
        // equal to colon, and colon > 0 rules it out.
        const bool about_a_line =
            colon != std::string::npos && colon > 0 && warning.find_first_not_of("0123456789") == colon;
        printed += about_a_line
                       ? "in.obj:" + warning.substr(0, colon) + ": warning: " + warning.substr(colon + 2)
                       : warning_prefix + warning;
        printed += "\n";
    }
    return as_printed(printed);
}

// An empty fixture: each case's text, warnings and label come from the parameter alone.
class object_text_warnings : public testing::TestWithParam<malformed_object> {};

TEST_P(object_text_warnings, go_to_standard_error_and_change_nothing_else)
{
    const malformed_object& c = GetParam();
    scratch_folder folder;
    // The input must be called in.obj, since printed_warnings puts that name before each warning
    // about a line.
    write_file(folder.file("in.obj"), c.text);
    const tool_run run = run_tool(folder.path(), {"in.obj", "out.8xp", "HELLO"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, as_printed(banner));
    EXPECT_EQ(run.errors, printed_warnings(c.warnings));
    EXPECT_EQ(read_file(folder.file("out.8xp")), expected_program_file("HELLO", full_body(c)));
    // The length 8 is needed: built from the literal alone, the string would stop at the first
    // zero byte and lose the padding of the name field.
    keep_written_file(folder.file("out.8xp"), std::string("warned_") + c.label, std::string("HELLO\0\0\0", 8),
                      full_body(c));
}

// Both tables share one test body, and keep_written_file replaces a file whose label it has seen,
// so a label must be unique across the two tables and not only within one.
INSTANTIATE_TEST_SUITE_P(quiet, object_text_warnings, testing::ValuesIn(quiet_objects), named_by_label{});
INSTANTIATE_TEST_SUITE_P(malformed, object_text_warnings, testing::ValuesIn(malformed_objects),
                         named_by_label{});

// An input that holds no program writes none: status 8, its reason on
// standard error, and an output that was there stays as it was.
class no_program_inputs : public testing::TestWithParam<malformed_object> {};

TEST_P(no_program_inputs, end_with_status_8_and_keep_the_output)
{
    const malformed_object& c = GetParam();
    // The reason is said of the input, "line N: TEXT" where it is about a
    // line; the other findings are warnings about their lines.
    const std::string& found = c.warnings[c.reason_at];
    const bool about_a_line = found.find_first_of("0123456789") == 0;
    const std::string reason = about_a_line ? "line " + found : found;
    std::vector<std::string> others = c.warnings;
    // The finding that ended the run is printed once, as the reason, so it leaves the list of
    // warnings; the rest keep their order. reason_at must be a valid index into warnings.
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(c.reason_at));
    // The explicit length keeps the leading zero byte, which would otherwise end the string at
    // once. Zero, control and line end bytes together show that the old file is untouched byte for
    // byte.
    const std::string old_output = std::string("\x00\x01kept\r\n", 8);
    // --strict must make no difference here: status, reason and warnings are the same with and
    // without it. Each round gets its own folder, so the second starts from a fresh old output.
    for (const bool strict : {false, true}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), c.text);
        write_file(folder.file("out.8xp"), old_output);
        std::vector<std::string> arguments = {"in.obj", "out.8xp", "HELLO"};
        if (strict) {
            arguments.insert(arguments.begin(), "--strict");
        }
        const tool_run run = run_tool(folder.path(), arguments);
        EXPECT_EQ(run.exit_status, 8);
        EXPECT_EQ(run.output, as_printed(banner + input_holds_no_program));
        EXPECT_EQ(run.errors, as_printed("vez3k: in.obj: " + reason + "\n") + printed_warnings(others));
        EXPECT_EQ(read_file(folder.file("out.8xp")), old_output);
    }
}

INSTANTIATE_TEST_SUITE_P(no_program, no_program_inputs, testing::ValuesIn(no_program_objects),
                         named_by_label{});

// Under --compiled, a record whose digits spell no bytes leaves nothing sound
// to write.
TEST(no_program_inputs, compiled_record_that_cannot_be_decoded)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object + ":03000300C9CGC99F\r\n");
    write_file(folder.file("out.8xp"), "kept");
    const tool_run run = run_tool(folder.path(), {"--compiled", "in.obj", "out.8xp", "HELLO"});
    EXPECT_EQ(run.exit_status, 8);
    EXPECT_EQ(run.output, as_printed(banner + input_holds_no_program));
    EXPECT_EQ(run.errors, as_printed("vez3k: in.obj: " + undecodable_after_end_reason(3) + "\n") +
                              printed_warnings({"3: " + after_end_warning(0)}));
    EXPECT_EQ(read_file(folder.file("out.8xp")), "kept");

    write_file(folder.file("in.obj"), ":03000300C9CGC99F\r\n" + hello_object);
    const tool_run before_end = run_tool(folder.path(), {"--compiled", "in.obj", "out.8xp", "HELLO"});
    EXPECT_EQ(before_end.exit_status, 8);
    const std::string reason = not_hex_digit_warning("G", 13);
    // The damaged record's load address can be read: it is the first data
    // record, placed where the calculator does not run it.
    EXPECT_EQ(before_end.errors,
              as_printed("vez3k: in.obj: " + undecodable_record_reason(1, reason) + "\n") +
                  printed_warnings({"1: " + reason, "1: " + placed_elsewhere_warning("0003")}));
    EXPECT_EQ(read_file(folder.file("out.8xp")), "kept");
}

TEST(warnings, none_for_the_hello_program)
{
    scratch_folder folder;
    write_file(folder.file("HELLO.OBJ"), fixture("hello.obj"));
    const tool_run run = run_tool(folder.path(), {"HELLO.OBJ", "HELLO.8XP", "HELLO"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(read_file(folder.file("HELLO.8XP")), fixture("hello.8xp"));
}

TEST(warnings, ten_about_lines_then_how_many_more)
{
    std::string text;
    std::string body = token_prefix;
    std::vector<std::string> expected;
    // The bytes 03, 00, 00, 00 and three C9 add up to 25Eh, so the right checksum would be A2 and
    // A3 is off by one. The bytes are used all the same: the body gains C9C9C9 for each of the 12
    // records, in the order of the text, although all give address 0000.
    for (int line = 1; line <= 12; ++line) {
        text += ":03000000C9C9C9A3\r\n";
        body += "C9C9C9";
        if (line <= 10) {
            expected.push_back(std::to_string(line) + ": " + bad_checksum_warning);
        }
    }
    text += ":00000001FF\r\n";
    expected.push_back("2 more warnings about lines of the object text left out");
    scratch_folder folder;
    write_file(folder.file("in.obj"), text);
    const tool_run run = run_tool(folder.path(), {"in.obj", "out.8xp", "HELLO"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.errors, printed_warnings(expected));
    EXPECT_EQ(read_file(folder.file("out.8xp")), expected_program_file("HELLO", body));
}

// The Greek theta, as people type it, names the program as the calculator's
// theta does: no warning.
TEST(warnings, theta_in_a_name_argument_is_the_calculators)
{
    REQUIRES_POSIX_TOOL(
        "wine gives a Windows program its arguments in the ANSI code page, which has no theta");
    // In UTF-8 theta is the two bytes CE B8, and the program's name holds the single byte [ for
    // it. The second name is therefore 9 bytes as typed but exactly 8 in the file, and must not
    // count as too long.
    for (const auto& [argument, name] :
         {std::pair<std::string, std::string>{"\xCE\xB8X", "[X"},
          std::pair<std::string, std::string>{"ABCDEFG\xCE\xB8", "ABCDEFG["}}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        const tool_run run = run_tool(folder.path(), {"in.obj", "out.8xp", argument});
        EXPECT_EQ(run.exit_status, 0) << name;
        EXPECT_EQ(run.output, as_printed(banner));
        EXPECT_EQ(run.errors, "") << name;
        EXPECT_EQ(read_file(folder.file("out.8xp")), expected_program_file(name, hello_body));
        // The sizes 2 and 8 give the two cases different labels, so the second does not replace
        // the first.
        keep_written_file(folder.file("out.8xp"), "theta_name_" + std::to_string(name.size()),
                          name_field_for(name), hello_body);
    }
}

// echo NAME | ends the entry at its line feed; an argument may hold one.
TEST(warnings, line_feed_in_a_name_argument)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    const tool_run run = run_tool(folder.path(), {"in.obj", "out.8xp", "HELLO\n"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, as_printed(banner));
    // The name is the only thing warned about, and the program is still written with status 0.
    EXPECT_EQ(run.errors, as_printed(warning_prefix + line_feed_name_warning + "\n"));
    EXPECT_EQ(read_file(folder.file("out.8xp")), expected_program_file("HELLO\n", hello_body));
}

TEST(warnings, output_that_does_not_end_in_8xp)
{
    // Upper and lower case count as the same ending, so neither spelling brings a warning.
    for (const std::string output : {"out.8XP", "Out.8xP"}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        const tool_run run = run_tool(folder.path(), {"in.obj", output, "HELLO"});
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.errors, "") << output;
    }
    // A different ending, none at all, and .8xp that is not last each bring the warning. The file
    // is still written under the very name given, with the same bytes as the fixture.
    for (const std::string output : {"out.bin", "out", "out.8xp.old"}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        const tool_run run = run_tool(folder.path(), {"in.obj", output, "HELLO"});
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.output, as_printed(banner));
        EXPECT_EQ(run.errors, as_printed(warning_prefix + output_ending_warning(output) + "\n"));
        EXPECT_EQ(read_file(folder.file(output)), fixture("hello.8xp"));
    }
}

TEST(warnings, of_a_failed_run_only_those_about_the_text_it_read)
{
    scratch_folder folder;
    const tool_run missing = run_tool(folder.path(), {"missing.obj", "out.8xp", "hello"});
    EXPECT_EQ(missing.exit_status, 2);
    EXPECT_EQ(missing.output, as_printed(banner + input_not_opened));
    // No file was written, so neither its name nor its ending matters yet:
    // only why the run failed.
    EXPECT_EQ(missing.errors, as_printed("vez3k: missing.obj: " + no_such_file_reason + "\n"));

    // A line far longer than a program can hold.
    write_file(folder.file("in.obj"), ":03000000C9C9C9A3\r\n:00000000" + std::string(30000, '7') + "\r\n");
    write_file(folder.file("out.bin"), "kept");
    const tool_run too_large = run_tool(folder.path(), {"in.obj", "out.bin", "hello"});
    EXPECT_EQ(too_large.exit_status, 4);
    EXPECT_EQ(too_large.output, as_printed(banner + input_too_large));
    EXPECT_EQ(too_large.errors, as_printed("vez3k: in.obj: " + too_many_digits_reason(30004) + "\n") +
                                    printed_warnings({"1: " + bad_checksum_warning}));
    EXPECT_EQ(read_file(folder.file("out.bin")), "kept");
}

// A program loaded at 9D95h reaches C000h, where the calculator runs no
// code, after 8,811 bytes: a longer one gets a note, and is written all the
// same.
TEST(warnings, note_on_a_program_longer_than_the_code_can_be)
{
    // The two sizes stand on either side of the limit: C000h - 9D95h = 8,811, so the last byte
    // lies at BFFFh in the first case and at C000h in the second.
    for (const std::size_t bytes : {std::size_t{8811}, std::size_t{8812}}) {
        const std::string code(bytes, '\xC9');
        scratch_folder folder;
        write_file(folder.file("in.obj"), object_text(code, {32}, "\r\n"));
        const tool_run run = run_tool(folder.path(), {"in.obj", "out.8xp", "BIG"});
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.output, as_printed(banner));
        EXPECT_EQ(run.errors, as_printed(code_size_lines(bytes))) << bytes;
        // The whole code must be in the file even past the limit: two digits a byte, so 17,624
        // digits follow the prefix for 8,812 bytes.
        EXPECT_EQ(read_file(folder.file("out.8xp")),
                  expected_program_file("BIG", token_prefix + upper_hex(code)));
    }
}

TEST(paths_in_messages, are_escaped_so_that_no_control_byte_reaches_the_terminal)
{
    REQUIRES_POSIX_TOOL("no Windows file name holds control characters");
    // A title sequence, a bell, and a line feed that would start a forged
    // warning of its own.
    const std::string input = "in\x1B]0;owned\x07\nfake.obj:1: warning: forged.obj";
    const std::string output = "out\x1B[2J\x07\n.bin";
    scratch_folder folder;
    write_file(folder.file(input), bad_checksum_object);
    const tool_run run = run_tool(folder.path(), {input, output, "HELLO"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.errors, warning_prefix + output_ending_warning("out\\x1B[2J\\x07\\n.bin") +
                              "\n"
                              "in\\x1B]0;owned\\x07\\nfake.obj:1: warning: forged.obj:1: warning: " +
                              bad_checksum_warning + "\n");
    for (const char byte : run.errors) {
        EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 0x20) << "raw byte " << int{byte};
    }
    EXPECT_EQ(run.errors.find("\nfake.obj:1: warning:"), std::string::npos);
    EXPECT_EQ(read_file(folder.file(output)), fixture("hello.8xp"));

    // So is the path that a failure's reason names.
    const tool_run missing = run_tool(folder.path(), {"no\x1B[2J\n.obj", output, "HELLO"});
    EXPECT_EQ(missing.exit_status, 2);
    EXPECT_EQ(missing.errors, "vez3k: no\\x1B[2J\\n.obj: " + no_such_file_reason + "\n");
}

}  // namespace
