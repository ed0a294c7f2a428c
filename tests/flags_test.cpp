// --archive, --unprotected and --comment=TEXT through the built tool: the
// bytes they change in the program file and no other, and the comments
// refused.
#include "expected_program_file.h"
#include "labelled_case.h"
#include "program_file_layout.h"
#include "scratch_files.h"
#include "tool_runner.h"
#include "tool_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct flags_case : labelled_case {
    std::vector<std::string> options;
    unsigned char type;
    unsigned char flag;
    std::string comment;  // the 42 bytes of the field
};

// The file without the options, with these fields in place and the
// checksum of its data section made anew.
std::string with_fields(std::string file, const flags_case& c)
{
    file[type_offset] = static_cast<char>(c.type);
    file[flag_offset] = static_cast<char>(c.flag);
    file.replace(comment_offset, comment_size, c.comment);
    unsigned sum = 0;
    for (std::size_t i = data_section_offset; i + 2 < file.size(); ++i) {
        sum += static_cast<unsigned char>(file[i]);
    }
    file[file.size() - 2] = static_cast<char>(sum & 0xFF);
    file[file.size() - 1] = static_cast<char>((sum >> 8) & 0xFF);
    return file;
}

const std::string usual_comment = "Comment: assembly programm................";

std::string padded(const std::string& comment)
{
    return comment + std::string(comment_size - comment.size(), '\0');
}

class flags : public testing::TestWithParam<flags_case> {};

TEST_P(flags, change_their_fields_alone)
{
    const flags_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"in.obj", "out.8xp", "HELLO"});
    const tool_run run = run_tool(folder.path(), arguments);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, as_printed(banner));
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(read_file(folder.file("out.8xp")), with_fields(expected_program_file("HELLO", hello_body), c));
}

const std::string longest_comment = "A comment of 42 characters, the most: ~!?.";

INSTANTIATE_TEST_SUITE_P(
    flags, flags,
    testing::Values(
        flags_case{{"none"}, {}, protected_program_type, flag_written, usual_comment},
        flags_case{{"archive"}, {"--archive"}, protected_program_type, archived_flag, usual_comment},
        flags_case{{"unprotected"}, {"--unprotected"}, unprotected_program_type, flag_written, usual_comment},
        flags_case{{"comment"},
                   {"--comment=Hello, world"},
                   protected_program_type,
                   flag_written,
                   padded("Hello, world")},
        flags_case{{"longest_comment"},
                   {"--comment=" + longest_comment},
                   protected_program_type,
                   flag_written,
                   longest_comment},
        flags_case{{"empty_comment"}, {"--comment="}, protected_program_type, flag_written, padded("")},
        flags_case{{"all_three"},
                   {"--comment=MINE", "--unprotected", "--archive"},
                   unprotected_program_type,
                   archived_flag,
                   padded("MINE")}),
    named_by_label{});

struct refused_comment_case : labelled_case {
    std::string comment;
    std::string reason;
};

class refused_comments : public testing::TestWithParam<refused_comment_case> {};

TEST_P(refused_comments, end_the_run_with_the_reason)
{
    const refused_comment_case& c = GetParam();
    if (c.comment.find('\xC3') != std::string::npos) {
        REQUIRES_POSIX_TOOL("the Windows build takes its arguments as Unicode, not as these UTF-8 bytes");
    }
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    const tool_run run = run_tool(folder.path(), {"in.obj", "out.8xp", "HELLO", "--comment=" + c.comment});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, as_printed("vez3k: --comment: " + c.reason + "\n" + help_hint));
    EXPECT_FALSE(file_exists(folder.file("out.8xp")));
}

INSTANTIATE_TEST_SUITE_P(
    flags, refused_comments,
    testing::Values(refused_comment_case{{"one_character_too_many"},
                                         longest_comment + "x",
                                         "the comment has 43 characters: the program file holds at most 42"},
                    refused_comment_case{
                        {"a_tab"},
                        "two\twords",
                        "the comment's character 4 is byte 09h: a comment is printable ASCII, space to ~"},
                    refused_comment_case{
                        {"a_letter_beyond_ascii"},
                        "caf\xC3\xA9",
                        "the comment's character 4 is byte C3h: a comment is printable ASCII, space to ~"}),
    named_by_label{});

}  // namespace
