// The tool through its real command line: what it prints, its exit status and
// the file it writes.
#include "expected_program_file.h"
#include "fixture_files.h"
#include "labelled_case.h"
#include "scratch_files.h"
#include "terminal_session.h"
#include "tool_runner.h"
#include "tool_texts.h"
#include "written_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(command_line, prints_only_the_usage_below_two_arguments)
{
    // The folder stays empty, so the single operand hello.obj names a file that is not there. The
    // expected status is still 1, not the 2 of an input that cannot be opened: the arguments are
    // judged before a file is looked for.
    scratch_folder folder;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"hello.obj"}}) {
        const tool_run run = run_tool(folder.path(), arguments);
        EXPECT_EQ(run.exit_status, 1);
        // Both streams are compared whole, so a banner or a name prompt before the usage text
        // would fail here too.
        EXPECT_EQ(run.output, as_printed(usage_text));
        EXPECT_EQ(run.errors, as_printed(help_hint));
    }
}

// On a screen that both streams share, where to look is the last line: the
// usage text is handed on before it.
TEST(command_line, usage_errors_end_with_the_hint_on_a_shared_terminal)
{
    // The test needs a pseudo-terminal, because separate captures of the two streams cannot tell
    // which of them was written first.
    REQUIRES_POSIX_TOOL("it runs on a POSIX pseudo-terminal");
    struct usage_error {
        std::vector<std::string> arguments;
        std::string refused;  // the line before the usage text, if any
    };
    // Three ways to a usage error: an operand too few, where no line comes before the usage text;
    // a misspelt option after two good operands; and a name given as two words, where MY is taken
    // as the name and PROG is the operand too many.
    for (const usage_error& c :
         {usage_error{{"in.obj"}, ""},
          usage_error{{"in.obj", "out.8xp", "--strcit"}, unknown_option_line("--strcit")},
          usage_error{{"in.obj", "out.8xp", "MY", "PROG"}, extra_operand_line("PROG")}}) {
        scratch_folder folder;
        // A good input is in place, so that a run which overlooked the usage error would get as
        // far as writing out.8xp, and the last check would see it.
        write_file(folder.file("in.obj"), hello_object);
        terminal_options options;
        // Both streams stay on the terminal, so the screen holds them in the order in which the
        // tool handed them on.
        options.stdout_to_file = false;
        options.stderr_to_file = false;
        terminal_session session(folder, c.arguments, options);
        const int status = session.wait_for_end();
        // WEXITSTATUS has a meaning only for a process that ended by itself. A run killed by a
        // signal has to stop the test here, before its status is read as an exit code.
        ASSERT_TRUE(WIFEXITED(status)) << c.arguments.back();
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.arguments.back();
        // The terminal turns each line feed into CR LF.
        EXPECT_EQ(session.screen(), with_crlf(c.refused + usage_text + help_hint)) << c.arguments.back();
        EXPECT_FALSE(file_exists(folder.file("out.8xp"))) << c.arguments.back();
    }
}

// Input and expected output are both fixtures, so this compares with a stored program file, where
// most tests below build the expected file with expected_program_file.
TEST(command_line, converts_the_hello_program_byte_for_byte)
{
    scratch_folder folder;
    write_file(folder.file("HELLO.OBJ"), fixture("hello.obj"));
    const tool_run run = run_tool(folder.path(), {"HELLO.OBJ", "HELLO.8XP", "HELLO"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, as_printed(banner));
    EXPECT_EQ(read_file(folder.file("HELLO.8XP")), fixture("hello.8xp"));
    // The name is passed with its length, 8: a std::string made from the literal alone would end
    // at the first zero byte and hold just HELLO.
    keep_written_file(folder.file("HELLO.8XP"), "hello_program", std::string("HELLO\0\0\0", 8), hello_body);
}

// A name given after the output: the name the file holds (its first 8
// characters, zero bytes after them), and the warning about what the
// calculator cannot take, or empty for none. The name is written as given
// all the same.
struct name_argument_case : labelled_case {
    // What follows "in.obj out.8xp" on the command line; each case below gives one argument, which
    // may be empty.
    std::vector<std::string> arguments_after_output;
    // Without the zero bytes that fill the field: "abc" stands for abc and five zeros.
    std::string expected_name;
    // Without the leading "vez3k: warning: " and the last line feed, which the test adds. A case
    // that expects two warnings therefore has to put the line feed and the second prefix between
    // them itself.
    std::string expected_warning;
};

class name_arguments : public testing::TestWithParam<name_argument_case> {};

TEST_P(name_arguments, takes_up_to_eight_characters_without_asking)
{
    const name_argument_case& c = GetParam();
    for (const std::string& argument : c.arguments_after_output) {
        for (const char byte : argument) {
            // Where char is signed, the byte E9h is -23 and would never compare greater than 7Fh;
            // as unsigned char it is 233.
            if (static_cast<unsigned char>(byte) > 0x7F) {
                REQUIRES_POSIX_TOOL("a Windows program is given its arguments as Unicode, not as bytes");
            }
        }
    }
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    std::vector<std::string> arguments{"in.obj", "out.8xp"};
    arguments.insert(arguments.end(), c.arguments_after_output.begin(), c.arguments_after_output.end());
    // Keys waiting on standard input must not be read: there is no prompt.
    tool_options options;
    // If the tool did prompt, it would take ZZZ as the name, and both the output and the name in
    // the file would differ from what is expected.
    options.input = "ZZZ\r";
    const tool_run run = run_tool(folder.path(), arguments, options);
    // A doubtful name is a warning and no failure: the status is 0 and the file is written in all
    // of these cases.
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, as_printed(banner));
    EXPECT_EQ(run.errors,
              c.expected_warning.empty() ? "" : as_printed(warning_prefix + c.expected_warning + "\n"));
    EXPECT_EQ(read_file(folder.file("out.8xp")), expected_program_file(c.expected_name, hello_body));
    keep_written_file(folder.file("out.8xp"), "name_argument_" + c.label, name_field_for(c.expected_name),
                      hello_body);
}

// An argument keeps 8 characters, one more than the typed entry below. ABCDEFGHI loses its I, and
// the warning shows the argument as it was given. It shows at most 64 characters of it: 100
// letters A appear as 64 and "...". Where several characters are wrong, the first is the one
// named: \xE9t\xE9 $1 also holds a lower-case letter, a blank and a dollar sign, but the warning
// speaks of \xE9.
INSTANTIATE_TEST_SUITE_P(
    command_line, name_arguments,
    testing::Values(
        name_argument_case{"capitals_and_digits", {"HELLO2"}, "HELLO2", ""},
        name_argument_case{"theta", {"[AB"}, "[AB", ""},
        name_argument_case{"eight_characters_whole", {"ABCDEFGH"}, "ABCDEFGH", ""},
        name_argument_case{
            "nine_characters_cut", {"ABCDEFGHI"}, "ABCDEFGH", cut_name_warning("ABCDEFGHI", "ABCDEFGH")},
        name_argument_case{"ten_letters_are_cut_to_eight",
                           {"ABCDEFGHIJ"},
                           "ABCDEFGH",
                           cut_name_warning("ABCDEFGHIJ", "ABCDEFGH")},
        name_argument_case{"cut_to_eight_characters",
                           {"HELLOWORLD"},
                           "HELLOWOR",
                           cut_name_warning("HELLOWORLD", "HELLOWOR")},
        name_argument_case{"cut_with_control_bytes_escaped",
                           {"HELLOWOR\x1B[2J\x07\n'"},
                           "HELLOWOR",
                           cut_name_warning("HELLOWOR\\x1B[2J\\x07\\n\\'", "HELLOWOR")},
        name_argument_case{"long_argument_shown_in_part",
                           {std::string(100, 'A')},
                           "AAAAAAAA",
                           cut_name_warning(std::string(64, 'A') + "...", "AAAAAAAA")},
        // Cut first, then what the calculator cannot take in what is left.
        name_argument_case{"cut_then_lower_case",
                           {"helloworld"},
                           "hellowor",
                           cut_name_warning("helloworld", "hellowor") + "\n" + warning_prefix +
                               unreachable_name_warning("hellowor", "holds the lower-case letter 'h'")},
        name_argument_case{"empty_name", {""}, "", empty_name_warning},
        name_argument_case{"lower_case", {"hello"}, "hello", lower_case_name_warning},
        name_argument_case{"short_name_is_padded_with_zeros",
                           {"abc"},
                           "abc",
                           unreachable_name_warning("abc", "holds the lower-case letter 'a'")},
        name_argument_case{"digit_first",
                           {"2HELLO"},
                           "2HELLO",
                           unreachable_name_warning("2HELLO", "starts with the digit '2'")},
        name_argument_case{
            "blank", {"MY PROG"}, "MY PROG", unreachable_name_warning("MY PROG", "holds a blank")},
        name_argument_case{"punctuation", {"HI-FI"}, "HI-FI", unreachable_name_warning("HI-FI", "holds '-'")},
        name_argument_case{"bytes_taken_as_given",
                           {"\xE9t\xE9 $1"},
                           "\xE9t\xE9 $1",
                           unreachable_name_warning("\\xE9t\\xE9 $1", "holds '\\xE9'")},
        // Theta in UTF-8 is the calculator's, as at the name entry.
        name_argument_case{"theta_in_utf8", {"\xCE\xB8X"}, "[X", ""},
        name_argument_case{"theta_as_the_ninth_character_cut",
                           {"ABCDEFGH\xCE\xB8"},
                           "ABCDEFGH",
                           cut_name_warning("ABCDEFGH\\xCE\\xB8", "ABCDEFGH")},
        // As long as a command line holds, here and on Windows: read once,
        // shown in part.
        name_argument_case{"argument_of_30000_characters",
                           {std::string(30000, 'A')},
                           "AAAAAAAA",
                           cut_name_warning(std::string(64, 'A') + "...", "AAAAAAAA")}),
    named_by_label{});

struct entry_case : labelled_case {
    // The bytes on standard input exactly as the tool reads them, line end included where there is
    // one.
    std::string keys;
    // All 8 bytes of the name field with its zero bytes, unlike expected_name in
    // name_argument_case: the test compares it with the field as read from the file. Literals with
    // zero bytes are therefore given with their length.
    std::string expected_name;
    std::vector<std::string> expected_warnings;  // after "vez3k: warning: "
};

class redirected_entry : public testing::TestWithParam<entry_case> {};

TEST_P(redirected_entry, reads_the_keys_from_standard_input)
{
    const entry_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    tool_options options;
    options.input = c.keys;
    // No third operand: this is what makes the tool prompt and read the name from standard input.
    const tool_run run = run_tool(folder.path(), {"in.obj", "out.8xp"}, options);
    EXPECT_EQ(run.exit_status, 0);
    // The echo never enters standard output, nor does a line break after Enter.
    EXPECT_EQ(run.output, as_printed(banner + prompt));
    // Built in the order of the list, because standard error is compared whole: the warning about
    // an entry without a line end comes before the one about the name.
    std::string warnings;
    for (const std::string& warning : c.expected_warnings) {
        warnings += warning_prefix + warning + "\n";
    }
    EXPECT_EQ(run.errors, as_printed(warnings));
    EXPECT_EQ(name_field(read_file(folder.file("out.8xp"))), c.expected_name);
    keep_written_file(folder.file("out.8xp"), "entry_" + c.label, c.expected_name, hello_body);
}

INSTANTIATE_TEST_SUITE_P(
    command_line, redirected_entry,
    testing::Values(
        entry_case{"typed_name", "HELLO\r", std::string("HELLO\0\0\0", 8), {}},
        entry_case{"enter_at_once_gives_empty_name", "\rIGNORED", std::string(8, '\0'), {empty_name_warning}},
        // echo ABCDEFGH | vez3k in.obj out.8xp: what did not fit is said.
        entry_case{"eighth_character_is_not_stored",
                   "ABCDEFGHIJ\r",
                   std::string("ABCDEFG\0", 8),
                   {cut_entered_name_warning("ABCDEFGHIJ", "ABCDEFG")}},
        entry_case{"eight_characters_piped",
                   "ABCDEFGH\n",
                   std::string("ABCDEFG\0", 8),
                   {cut_entered_name_warning("ABCDEFGH", "ABCDEFG")}},
        entry_case{"long_line_shown_in_part",
                   std::string(100, 'A') + "\n",
                   std::string("AAAAAAA\0", 8),
                   {cut_entered_name_warning(std::string(64, 'A') + "...", "AAAAAAA")}},
        entry_case{"backspace_drops_the_last_character",
                   "ABC\x08"
                   "D\r",
                   std::string("ABD\0\0\0\0\0", 8),
                   {}},
        entry_case{"backspace_with_nothing_held_does_nothing",
                   "\x08\x08"
                   "AB\r",
                   std::string("AB\0\0\0\0\0\0", 8),
                   {}},
        entry_case{"left_arrow_erases_like_backspace",
                   std::string("ABC\0\x4B"
                               "D\r",
                               7),
                   std::string("ABD\0\0\0\0\0", 8),
                   {}},
        entry_case{"other_extended_keys_are_ignored",
                   std::string("A\0\x48"
                               "B\0\x0D"
                               "C\r",
                               8),
                   std::string("ABC\0\0\0\0\0", 8),
                   {}},
        entry_case{
            "erased_characters_leave_zero_bytes", "ABC\x08\x08\r", std::string("A\0\0\0\0\0\0\0", 8), {}},
        // What was refused before the room was made is forgotten with the
        // character erased; what is refused after it is said.
        entry_case{"room_freed_by_backspace_is_used_again",
                   "ABCDEFGHI\x08XY\r",
                   std::string("ABCDEFX\0", 8),
                   {cut_entered_name_warning("ABCDEFXY", "ABCDEFX")}},
        entry_case{"cut_characters_erased_again", "ABCDEFGH\x08\n", std::string("ABCDEF\0\0", 8), {}},
        // 0x04 in redirected input is a byte like any other: only a
        // terminal has an end-of-input key.
        entry_case{"control_characters_are_stored",
                   "\x03\x1B\t\x7F\x04\r",
                   std::string("\x03\x1B\t\x7F\x04\0\0\0", 8),
                   {unreachable_name_warning("\\x03\\x1B\\t\\x7F\\x04", "holds '\\x03'")}},
        // Theta in UTF-8, as in an argument: one character, the calculator's.
        entry_case{"theta", "\xCE\xB8X\n", std::string("[X\0\0\0\0\0\0", 8), {}},
        entry_case{"theta_as_the_seventh_character", "ABCDEF\xCE\xB8\n", std::string("ABCDEF[\0", 8), {}},
        entry_case{"theta_as_the_eighth_character_cut",
                   "ABCDEFG\xCE\xB8\n",
                   std::string("ABCDEFG\0", 8),
                   {cut_entered_name_warning("ABCDEFG\\xCE\\xB8", "ABCDEFG")}},
        entry_case{"theta_in_a_cut_name",
                   "\xCE\xB8"
                   "BCDEFGHI\n",
                   std::string("[BCDEFG\0", 8),
                   {cut_entered_name_warning("\\xCE\\xB8"
                                             "BCDEFGHI",
                                             "[BCDEFG")}},
        entry_case{"theta_erased",
                   "A\xCE\xB8\x08"
                   "B\n",
                   std::string("AB\0\0\0\0\0\0", 8),
                   {}},
        // Other bytes, and the first of theta's alone, are taken as they are.
        entry_case{"lone_first_byte_before_theta",
                   "\xCE\xCE\xB8\n",
                   std::string("\xCE[\0\0\0\0\0\0", 8),
                   {unreachable_name_warning("\\xCE[", "holds '\\xCE'")}},
        entry_case{"lone_first_byte_at_the_end",
                   "A\xCE",
                   std::string("A\xCE\0\0\0\0\0\0", 8),
                   {unreachable_name_warning("A\\xCE", "holds '\\xCE'")}},
        entry_case{"lone_first_byte_before_the_line_end",
                   "A\xCE\nREST",
                   std::string("A\xCE\0\0\0\0\0\0", 8),
                   {unreachable_name_warning("A\\xCE", "holds '\\xCE'")}},
        // A name as echo NAME | gives it.
        entry_case{"line_feed_ends_the_entry", "HELLO\nIGNORED", std::string("HELLO\0\0\0", 8), {}},
        entry_case{"carriage_return_ends_it_before_a_line_feed",
                   "HELLO\r\nIGNORED",
                   std::string("HELLO\0\0\0", 8),
                   {}},
        entry_case{"input_ending_before_enter_ends_the_entry", "NAME", std::string("NAME\0\0\0\0", 8), {}},
        entry_case{"input_ending_inside_an_extended_key",
                   std::string("AB\0", 3),
                   std::string("AB\0\0\0\0\0\0", 8),
                   {}},
        entry_case{"no_input_at_all", "", std::string(8, '\0'), {empty_name_warning}},
        // An input without a line end ends the entry after 4096 bytes, as
        // its end would.
        entry_case{"line_end_as_the_4096th_byte",
                   std::string(4095, 'A') + "\n",
                   std::string("AAAAAAA\0", 8),
                   {cut_entered_name_warning(std::string(64, 'A') + "...", "AAAAAAA")}},
        entry_case{"input_ending_after_4095_bytes",
                   std::string(4095, 'A'),
                   std::string("AAAAAAA\0", 8),
                   {cut_entered_name_warning(std::string(64, 'A') + "...", "AAAAAAA")}},
        entry_case{
            "no_line_end_in_4096_bytes",
            std::string(4096, 'A') + "\n",
            std::string("AAAAAAA\0", 8),
            {unended_entry_warning, cut_entered_name_warning(std::string(64, 'A') + "...", "AAAAAAA")}},
        entry_case{"name_and_4096_bytes_of_backspace",
                   "HI" + std::string(4094, '\x08') + "\n",
                   std::string(8, '\0'),
                   {unended_entry_warning, empty_name_warning}},
        entry_case{"4096_zero_bytes",
                   std::string(4096, '\0') + "A\n",
                   std::string(8, '\0'),
                   {unended_entry_warning, empty_name_warning}}),
    named_by_label{});

// The name is merely missing here, so the run goes on with an empty one and ends with 0. When the
// object text itself was to come from such an input, the run fails with 5, as a test further down
// expects.
TEST(command_line, unreadable_standard_input_ends_the_entry)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    tool_options options;
    options.no_input = true;
    const tool_run run = run_tool(folder.path(), {"in.obj", "out.8xp"}, options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(name_field(read_file(folder.file("out.8xp"))), std::string(8, '\0'));
}

// { vez3k a.obj a.8xp; vez3k b.obj b.8xp; } < names: each run takes its own
// name and leaves the rest of the input to the next.
TEST(command_line, runs_sharing_one_standard_input_each_take_one_name)
{
    // The two kinds punish reading ahead differently. A file's offset can be set back after
    // reading too far, but bytes taken from a pipe are gone, and a first run that read more than
    // its own name would leave the second without BBB.
    for (const bool through_pipe : {false, true}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        const std::string names = "AAA\rBBB\r";
        int input = -1;
        if (through_pipe) {
            int pipe_ends[2];
            ASSERT_EQ(pipe(pipe_ends), 0);
            // Eight bytes fit the pipe's buffer, so this write returns although nobody reads yet.
            ASSERT_EQ(write(pipe_ends[1], names.data(), names.size()), static_cast<ssize_t>(names.size()));
            // With the write end closed, a reader that has taken all the bytes gets the end of
            // input instead of waiting for more.
            close(pipe_ends[1]);
            input = pipe_ends[0];
        } else {
            write_file(folder.file("names"), names);
            input = open(folder.file("names").c_str(), O_RDONLY);
            ASSERT_GE(input, 0);
        }
        tool_options options;
        // Both runs get this same descriptor. Opening the file again for the second run would
        // start it at offset 0, and it would read AAA once more.
        options.input_descriptor = input;
        EXPECT_EQ(run_tool(folder.path(), {"in.obj", "a.8xp"}, options).exit_status, 0);
        EXPECT_EQ(run_tool(folder.path(), {"in.obj", "b.8xp"}, options).exit_status, 0);
        close(input);
        const char* through = through_pipe ? "through a pipe" : "through a file";
        EXPECT_EQ(name_field(read_file(folder.file("a.8xp"))), std::string("AAA\0\0\0\0\0", 8)) << through;
        EXPECT_EQ(name_field(read_file(folder.file("b.8xp"))), std::string("BBB\0\0\0\0\0", 8)) << through;
    }
}

// Standard input holding what is left of it after the run.
std::string rest_of(int input)
{
    std::string rest;
    char buffer[256];
    ssize_t count;
    // Reads until read returns 0, the end, or -1. On a pipe the end comes once every write end is
    // closed, so a caller must see to that or this waits forever.
    while ((count = read(input, buffer, sizeof buffer)) > 0) {
        // Appended by count, not as a C string: the buffer has no terminating zero, and
        // endless_input_ends_the_entry counts zero bytes with this function.
        rest.append(buffer, static_cast<std::size_t>(count));
    }
    return rest;
}

// An open descriptor that reads bytes: a pipe already written and closed, or
// the file they were written to.
int input_holding(const scratch_folder& folder, const std::string& bytes, bool through_pipe)
{
    // Either way the caller owns the descriptor returned and closes it; -1 stands for a failure,
    // which the callers check with ASSERT_GE before they start the tool.
    if (through_pipe) {
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0) {
            return -1;
        }
        // Small enough for the pipe's buffer: written before anyone reads.
        const bool written =
            write(pipe_ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        // Closed before the descriptor is handed out: otherwise the test itself would hold the
        // pipe open, and neither the tool nor rest_of would reach its end.
        close(pipe_ends[1]);
        return written ? pipe_ends[0] : -1;
    }
    // The name differs from in.obj and out.8xp, which the tests put in the same folder.
    write_file(folder.file("input"), bytes);
    return open(folder.file("input").c_str(), O_RDONLY);
}

// printf 'HELLO\nREST' | (vez3k in.obj out.8xp; cat) prints REST; so does
// an input that ends the entry by its 4096 bytes without a line end.
TEST(command_line, piped_name_ends_and_leaves_the_rest)
{
    struct rest_case {
        std::string input;
        std::string expected_name;
        // The whole text of standard error, prefixes and line feeds included, unlike
        // expected_warnings in entry_case.
        std::string expected_errors;
    };
    // In the first case the line feed is consumed with the name, so the rest starts at R. In the
    // second the 4096 letters use up the entry's limit, and REST starts at byte 4097, the first
    // that the tool must leave alone.
    for (const rest_case& c :
         {rest_case{"HELLO\nREST", "HELLO", ""},
          rest_case{std::string(4096, 'A') + "REST", "AAAAAAA",
                    warning_prefix + unended_entry_warning + "\n" + warning_prefix +
                        cut_entered_name_warning(std::string(64, 'A') + "...", "AAAAAAA") + "\n"}}) {
        for (const bool through_pipe : {false, true}) {
            const char* through = through_pipe ? "through a pipe" : "through a file";
            scratch_folder folder;
            write_file(folder.file("in.obj"), hello_object);
            tool_options options;
            options.input_descriptor = input_holding(folder, c.input, through_pipe);
            ASSERT_GE(options.input_descriptor, 0);
            const tool_run run = run_tool(folder.path(), {"in.obj", "out.8xp"}, options);
            EXPECT_EQ(run.exit_status, 0) << through;
            EXPECT_EQ(run.errors, as_printed(c.expected_errors)) << through;
            // Read through the test's own descriptor, which shares its position with the one the
            // tool was given. It has to come before the close below.
            EXPECT_EQ(rest_of(options.input_descriptor), "REST") << through;
            close(options.input_descriptor);
            EXPECT_EQ(read_file(folder.file("out.8xp")), expected_program_file(c.expected_name, hello_body))
                << through;
        }
    }
}

// As < /dev/zero gives it: zero bytes without end. A MiB of them through a
// pipe, far more than the entry reads, which ends after its 4096 and leaves
// the rest in the pipe.
TEST(command_line, endless_input_ends_the_entry)
{
    // 1,048,576 bytes, which the writer hands over in 256 blocks of 4096.
    constexpr std::size_t endless = 1024 * 1024;
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    // The tool must not inherit the write end. A pipe ends only when every copy of that end is
    // closed, so a tool holding one itself could wait forever for the end of its own input.
    fcntl(pipe_ends[1], F_SETFD, FD_CLOEXEC);
    // A thread of its own, because a MiB does not fit a pipe's usual buffer: written from here
    // before the run, it would block with nobody reading.
    std::thread writer([&] {
        const std::string zeros(4096, '\0');
        for (std::size_t written = 0; written < endless; written += zeros.size()) {
            // A failed or short write ends the loop early; the count of the rest at the end of the
            // test would then come out too small.
            if (write(pipe_ends[1], zeros.data(), zeros.size()) != static_cast<ssize_t>(zeros.size())) {
                break;
            }
        }
        close(pipe_ends[1]);
    });
    tool_options options;
    options.input_descriptor = pipe_ends[0];
    const tool_run run = run_tool(folder.path(), {"in.obj", "out.8xp"}, options);
    // Drained before the join: the tool leaves most of the zeros, and the writer stays blocked in
    // write until someone takes them. Joining first would wait forever.
    const std::size_t rest = rest_of(pipe_ends[0]).size();
    writer.join();
    // The read end stays open until the writer is done. Closed earlier, with the tool gone as
    // well, it would leave the pipe without a reader, and the next write would raise SIGPIPE in
    // the test's process.
    close(pipe_ends[0]);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, as_printed(banner + prompt));
    EXPECT_EQ(run.errors, as_printed(warning_prefix + unended_entry_warning + "\n" + warning_prefix +
                                     empty_name_warning + "\n"));
    EXPECT_EQ(name_field(read_file(folder.file("out.8xp"))), std::string(8, '\0'));
    // Exactly one entry's worth is missing: 1,048,576 - 4096 = 1,044,480 bytes are left. A tool
    // that read ahead into a larger buffer would leave fewer.
    EXPECT_EQ(rest, endless - 4096);
}

// A lone dash is an operand, not an option, also after --binary. With the name given as an
// argument, standard input is free to carry the program.
TEST(command_line, reads_the_input_from_standard_input_for_a_dash)
{
    for (const bool through_pipe : {false, true}) {
        const char* through = through_pipe ? "through a pipe" : "through a file";
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"-", "out.8xp", "HELLO"},
              std::vector<std::string>{"--binary", "-", "out.8xp", "HELLO"}}) {
            scratch_folder folder;
            tool_options options;
            // Both inputs stand for the same program, once as object text and once as its three
            // bytes of machine code, so one fixture is the expected file for both.
            options.input_descriptor = input_holding(
                folder, arguments[0] == "--binary" ? "\xC9\xC9\xC9" : hello_object, through_pipe);
            ASSERT_GE(options.input_descriptor, 0);
            const tool_run run = run_tool(folder.path(), arguments, options);
            close(options.input_descriptor);
            EXPECT_EQ(run.exit_status, 0) << through << ' ' << arguments[0];
            // The banner without the prompt: nothing of the input was read as a name.
            EXPECT_EQ(run.output, as_printed(banner)) << through;
            EXPECT_EQ(run.errors, "") << through;
            EXPECT_EQ(read_file(folder.file("out.8xp")), fixture("hello.8xp"))
                << through << ' ' << arguments[0];
        }
    }
}

struct dash_case : labelled_case {
    std::vector<std::string> arguments;
    int expected_status;
    // Standard output whole. The usage errors expect no banner in it, while the refused outputs
    // expect the banner first: those runs had begun.
    std::string expected_output;
    std::string expected_errors;
};

class dash_operands : public testing::TestWithParam<dash_case> {};

TEST_P(dash_operands, write_no_file)
{
    const dash_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    tool_options options;
    // Both places an input can come from hold good object text, so the dash in the arguments is
    // what ends each run, not a faulty input.
    options.input = hello_object;
    const tool_run run = run_tool(folder.path(), c.arguments, options);
    EXPECT_EQ(run.exit_status, c.expected_status);
    EXPECT_EQ(run.output, as_printed(c.expected_output));
    EXPECT_EQ(run.errors, as_printed(c.expected_errors));
    EXPECT_FALSE(file_exists(folder.file("out.8xp")));
    // A tool that took the dash for an ordinary path would have created a file of that name.
    EXPECT_FALSE(file_exists(folder.file("-")));
}

// A missing name is a usage error, status 1, and a trailing -q does not count as the name. A dash
// as the output is an output that cannot be opened, status 3. With a dash in both places it is
// still the output that is reported, since standard input is a valid source.
INSTANTIATE_TEST_SUITE_P(
    command_line, dash_operands,
    testing::Values(
        // Standard input is taken: the name cannot be typed there.
        dash_case{{"dash_without_a_name"}, {"-", "out.8xp"}, 1, usage_text, entry_refused + "\n"},
        dash_case{{"dash_without_a_name_with_an_option"},
                  {"--binary", "-", "out.8xp", "-q"},
                  1,
                  usage_text,
                  entry_refused + "\n"},
        // The program file never goes where the messages go.
        dash_case{{"dash_as_the_output"},
                  {"in.obj", "-", "HELLO"},
                  3,
                  banner + output_not_opened,
                  "vez3k: -: is standard output\n"},
        dash_case{{"dash_as_both"},
                  {"-", "-", "HELLO"},
                  3,
                  banner + output_not_opened,
                  "vez3k: -: is standard output\n"}),
    named_by_label{});

TEST(command_line, reads_no_more_than_16_mib_of_standard_input)
{
    scratch_folder folder;
    tool_options options;
    std::string records;
    const std::string empty_record = ":0000000000\r\n";
    // Each record is 13 bytes long. After 1,290,555 of them the text has 16,777,215 bytes, one
    // below 16 MiB, so one more is added and it ends 12 bytes above the limit. The records carry
    // no data and their checksums are right, which leaves the size as the reason to stop.
    while (records.size() <= 16u * 1024 * 1024) {
        records += empty_record;
    }
    options.input = records;
    const tool_run run = run_tool(folder.path(), {"-", "out.8xp", "HELLO"}, options);
    // Status 4 is for an input that is too large, as against 5 for one that fails to read.
    EXPECT_EQ(run.exit_status, 4);
    EXPECT_EQ(run.output, as_printed(banner + input_too_large));
    EXPECT_EQ(run.errors, as_printed("vez3k: -: " + too_long_reason + "\n"));
    EXPECT_FALSE(file_exists(folder.file("out.8xp")));
}

// Standard input that cannot be read (<&-) is an input that fails to read,
// for the system's reason.
TEST(command_line, unreadable_standard_input_as_the_input_is_not_read)
{
    scratch_folder folder;
    tool_options options;
    // The same setting as in unreadable_standard_input_ends_the_entry, but here the dash makes
    // standard input the program's source, and there is nothing to go on with.
    options.no_input = true;
    const tool_run run = run_tool(folder.path(), {"-", "out.8xp", "HELLO"}, options);
    EXPECT_EQ(run.exit_status, 5);
    EXPECT_EQ(run.output, as_printed(banner + input_not_read));
    // Ten characters, the prefix "vez3k: -: ", are compared. The system's reason follows, and its
    // wording is not the same on every system.
    EXPECT_EQ(run.errors.substr(0, 10), "vez3k: -: ") << run.errors;
    EXPECT_FALSE(file_exists(folder.file("out.8xp")));
}

// vez3k - out.8xp NAME < out.8xp: the output is the input.
TEST(command_line, refuses_the_output_that_standard_input_reads)
{
    scratch_folder folder;
    // Good object text under the output's name: the conversion would succeed if the tool did not
    // notice that both are one file.
    write_file(folder.file("out.8xp"), hello_object);
    tool_options options;
    // Opened by the test, as a shell does for a redirection. The tool gets a descriptor and the
    // operand "-", so comparing the two paths as text could not show that they mean the same file.
    options.input_descriptor = open(folder.file("out.8xp").c_str(), O_RDONLY);
    ASSERT_GE(options.input_descriptor, 0);
    const tool_run run = run_tool(folder.path(), {"-", "out.8xp", "HELLO"}, options);
    close(options.input_descriptor);
    EXPECT_EQ(run.exit_status, 3);
    EXPECT_EQ(run.output, as_printed(banner + output_not_opened));
    EXPECT_EQ(run.errors, as_printed("vez3k: out.8xp: is the input file\n"));
    // The refusal has to come before the output is opened for writing: truncating it would already
    // have destroyed the input.
    EXPECT_EQ(read_file(folder.file("out.8xp")), hello_object);
}

TEST(command_line, asks_for_the_name_before_reporting_a_missing_input)
{
    scratch_folder folder;
    tool_options options;
    options.input = "HELLO\r";
    const tool_run run = run_tool(folder.path(), {"missing.obj", "out.8xp"}, options);
    EXPECT_EQ(run.exit_status, 2);
    // The order matters here: the prompt comes before the message about the input, so the typed
    // name is asked for and then goes unused.
    EXPECT_EQ(run.output, as_printed(banner + prompt + input_not_opened));
    EXPECT_FALSE(file_exists(folder.file("out.8xp")));
}

}  // namespace
