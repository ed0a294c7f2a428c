// --archive, --unprotected and --comment=TEXT read back by the link
// software's file library: the variable archived, of type 05, and the
// file's comment, in both forms of the program.
#include "expected_program_file.h"
#include "labelled_case.h"
#include "program_file_check.h"
#include "scratch_files.h"
#include "tool_runner.h"
#include "tool_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One set of options and what the written file must then show. The options go to the tool as they
// stand, while the other fields state the expected outcome separately, so a new case has to keep
// the two in step.
struct flags_case : labelled_case {
    std::vector<std::string> options;
    bool unprotected;
    bool archived;
    std::string comment;  // empty: the usual one
};

class flags_read_back : public testing::TestWithParam<flags_case> {};

TEST_P(flags_read_back, as_the_link_software_reads_them)
{
    const flags_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    // Both forms are written to the same out.8xp, so each is checked before the next pass replaces
    // it. A failed ASSERT leaves the test, and the compiled form is then not tried.
    for (const bool compiled : {false, true}) {
        // A fresh copy for each pass, so that --compiled and the file names do not pile up in the
        // case's own list.
        std::vector<std::string> arguments = c.options;
        if (compiled) {
            arguments.push_back("--compiled");
        }
        arguments.insert(arguments.end(), {"-q", "in.obj", "out.8xp", "HELLO"});
        const tool_run run = run_tool(folder.path(), arguments);
        ASSERT_EQ(run.exit_status, 0) << testing::PrintToString(arguments);
        // The compiled body is the header BB 6D followed by the raw code bytes, here three times
        // C9; the uncompiled one is hello_body.
        expected_program expected{name_field_for("HELLO"),
                                  compiled ? std::string("\xBB\x6D\xC9\xC9\xC9") : hello_body};
        expected.unprotected = c.unprotected;
        expected.archived = c.archived;
        // An empty comment leaves the default of expected_program in place, so those cases still
        // have their comment checked.
        if (!c.comment.empty()) {
            expected.comment = c.comment;
        }
        const std::vector<std::string> faults = check_program_file(folder.file("out.8xp"), expected);
        EXPECT_TRUE(faults.empty()) << testing::PrintToString(arguments) << testing::PrintToString(faults);
    }
}

// Each option is tried alone before all three together, which shows whether one disturbs another.
// The longest comment is spelled out twice, as option and as expectation, and both must stay at 42
// characters.
INSTANTIATE_TEST_SUITE_P(
    read_back, flags_read_back,
    testing::Values(flags_case{{"none"}, {}, false, false, ""},
                    flags_case{{"archive"}, {"--archive"}, false, true, ""},
                    flags_case{{"unprotected"}, {"--unprotected"}, true, false, ""},
                    flags_case{{"comment"}, {"--comment=Greets the world"}, false, false, "Greets the world"},
                    flags_case{{"longest_comment"},
                               {"--comment=A comment of 42 characters, the most: ~!?."},
                               false,
                               false,
                               "A comment of 42 characters, the most: ~!?."},
                    flags_case{
                        {"all_three"}, {"--archive", "--unprotected", "--comment=MINE"}, true, true, "MINE"}),
    named_by_label{});

}  // namespace
