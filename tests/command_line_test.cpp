// The tool through its real command line: what it prints, its exit status and
// the file it writes.
#include "expected_program_file.h"
#include "fixture_files.h"
#include "labelled_case.h"
#include "scratch_files.h"
#include "tool_runner.h"
#include "tool_texts.h"
#include "written_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

TEST(command_line, prints_only_the_usage_below_two_arguments)
{
    scratch_folder folder;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"hello.obj"}}) {
        const tool_run run = run_tool(folder.path(), arguments);
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.output, as_printed(usage_text));
    }
}

TEST(command_line, converts_the_hello_program_byte_for_byte)
{
    scratch_folder folder;
    write_file(folder.file("HELLO.OBJ"), fixture("hello.obj"));
    const tool_run run = run_tool(folder.path(), {"HELLO.OBJ", "HELLO.8XP", "HELLO"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, as_printed(banner));
    EXPECT_EQ(read_file(folder.file("HELLO.8XP")), fixture("hello.8xp"));
    keep_written_file(folder.file("HELLO.8XP"), "hello_program", std::string("HELLO\0\0\0", 8), hello_body);
}

struct name_argument_case : labelled_case {
    std::vector<std::string> arguments_after_output;
    std::string expected_name;
};

class name_arguments : public testing::TestWithParam<name_argument_case> {};

TEST_P(name_arguments, takes_up_to_eight_characters_without_asking)
{
    const name_argument_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    std::vector<std::string> arguments{"in.obj", "out.8xp"};
    arguments.insert(arguments.end(), c.arguments_after_output.begin(), c.arguments_after_output.end());
    // Keys waiting on standard input must not be read: there is no prompt.
    tool_options options;
    options.input = "ZZZ\r";
    const tool_run run = run_tool(folder.path(), arguments, options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, as_printed(banner));
    const std::string written = read_file(folder.file("out.8xp"));
    EXPECT_EQ(name_field(written), c.expected_name);
    keep_written_file(folder.file("out.8xp"), "name_argument_" + c.label, c.expected_name, hello_body);
}

INSTANTIATE_TEST_SUITE_P(
    command_line, name_arguments,
    testing::Values(
        name_argument_case{"ten_letters_are_cut_to_eight", {"ABCDEFGHIJ"}, "ABCDEFGH"},
        name_argument_case{"short_name_is_padded_with_zeros", {"abc"}, std::string("abc\0\0\0\0\0", 8)},
        name_argument_case{"empty_name", {""}, std::string(8, '\0')},
        name_argument_case{"bytes_taken_as_given", {"\xE9t\xE9 $1"}, std::string("\xE9t\xE9 $1\0", 8)},
        name_argument_case{
            "later_arguments_change_nothing", {"HELLO", "extra", "more"}, std::string("HELLO\0\0\0", 8)}),
    named_by_label{});

struct entry_case : labelled_case {
    std::string keys;
    std::string expected_name;
};

class redirected_entry : public testing::TestWithParam<entry_case> {};

TEST_P(redirected_entry, reads_the_keys_from_standard_input)
{
    const entry_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    tool_options options;
    options.input = c.keys;
    const tool_run run = run_tool(folder.path(), {"in.obj", "out.8xp"}, options);
    EXPECT_EQ(run.exit_status, 0);
    // The echo never enters standard output, nor does a line break after Enter.
    EXPECT_EQ(run.output, as_printed(banner + prompt));
    EXPECT_EQ(name_field(read_file(folder.file("out.8xp"))), c.expected_name);
    keep_written_file(folder.file("out.8xp"), "entry_" + c.label, c.expected_name, hello_body);
}

INSTANTIATE_TEST_SUITE_P(
    command_line, redirected_entry,
    testing::Values(
        entry_case{"typed_name", "HELLO\r", std::string("HELLO\0\0\0", 8)},
        entry_case{"enter_at_once_gives_empty_name", "\rIGNORED", std::string(8, '\0')},
        entry_case{"eighth_character_is_not_stored", "ABCDEFGHIJ\r", std::string("ABCDEFG\0", 8)},
        entry_case{"backspace_drops_the_last_character",
                   "ABC\x08"
                   "D\r",
                   std::string("ABD\0\0\0\0\0", 8)},
        entry_case{"backspace_with_nothing_held_does_nothing",
                   "\x08\x08"
                   "AB\r",
                   std::string("AB\0\0\0\0\0\0", 8)},
        entry_case{"left_arrow_erases_like_backspace",
                   std::string("ABC\0\x4B"
                               "D\r",
                               7),
                   std::string("ABD\0\0\0\0\0", 8)},
        entry_case{"other_extended_keys_are_ignored",
                   std::string("A\0\x48"
                               "B\0\x0D"
                               "C\r",
                               8),
                   std::string("ABC\0\0\0\0\0", 8)},
        entry_case{"erased_characters_leave_zero_bytes", "ABC\x08\x08\r", std::string("A\0\0\0\0\0\0\0", 8)},
        entry_case{"room_freed_by_backspace_is_used_again", "ABCDEFGHI\x08XY\r", std::string("ABCDEFX\0", 8)},
        entry_case{"control_characters_are_stored", "\x03\x1B\t\n\x7F\r",
                   std::string("\x03\x1B\t\n\x7F\0\0\0", 8)},
        entry_case{"input_ending_before_enter_ends_the_entry", "NAME", std::string("NAME\0\0\0\0", 8)},
        entry_case{"input_ending_inside_an_extended_key", std::string("AB\0", 3),
                   std::string("AB\0\0\0\0\0\0", 8)},
        entry_case{"no_input_at_all", "", std::string(8, '\0')}),
    named_by_label{});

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
    for (const bool through_pipe : {false, true}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        const std::string names = "AAA\rBBB\r";
        int input = -1;
        if (through_pipe) {
            int pipe_ends[2];
            ASSERT_EQ(pipe(pipe_ends), 0);
            ASSERT_EQ(write(pipe_ends[1], names.data(), names.size()), static_cast<ssize_t>(names.size()));
            close(pipe_ends[1]);
            input = pipe_ends[0];
        } else {
            write_file(folder.file("names"), names);
            input = open(folder.file("names").c_str(), O_RDONLY);
            ASSERT_GE(input, 0);
        }
        tool_options options;
        options.input_descriptor = input;
        EXPECT_EQ(run_tool(folder.path(), {"in.obj", "a.8xp"}, options).exit_status, 0);
        EXPECT_EQ(run_tool(folder.path(), {"in.obj", "b.8xp"}, options).exit_status, 0);
        close(input);
        const char* through = through_pipe ? "through a pipe" : "through a file";
        EXPECT_EQ(name_field(read_file(folder.file("a.8xp"))), std::string("AAA\0\0\0\0\0", 8)) << through;
        EXPECT_EQ(name_field(read_file(folder.file("b.8xp"))), std::string("BBB\0\0\0\0\0", 8)) << through;
    }
}

TEST(command_line, asks_for_the_name_before_reporting_a_missing_input)
{
    scratch_folder folder;
    tool_options options;
    options.input = "HELLO\r";
    const tool_run run = run_tool(folder.path(), {"missing.obj", "out.8xp"}, options);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.output, as_printed(banner + prompt + input_not_opened));
    EXPECT_FALSE(file_exists(folder.file("out.8xp")));
}

}  // namespace
