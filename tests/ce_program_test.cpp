// A TI-84 Plus CE program through the built tool: code that opens with the
// CE's token EF 7B, or a first data record at D1A881h, gets the warning
// that these calculators cannot run it, in every form of input; --strict
// refuses it and writes nothing.
#include "expected_program_file.h"
#include "labelled_case.h"
#include "scratch_files.h"
#include "tool_runner.h"
#include "tool_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string ce_tail =
    ": the TI-83 Plus and the TI-84 Plus cannot run it; CE programs are eZ80 code, which the CE's own tools "
    "write as program files (the CE C/C++ toolchain and its convbin, or an eZ80 assembler); for these "
    "calculators, assemble Z80 code with .org 9D95h\n";
const std::string ce_token_warning =
    warning_prefix + "the program starts with EF 7B, the token that opens a TI-84 Plus CE program" + ce_tail;
const std::string ce_address_warning =
    warning_prefix + "the first data record loads at D1A881h, where the TI-84 Plus CE runs its programs" +
    ce_tail;

// EF 7B C9 C9 at 9D95h; C9 at D1A881h, after an extended linear address
// record; EF 40 45, the start of the example, at 9D95h.
const std::string ce_token_object = ":049D9500EF7BC9C9CE\r\n:00000001FF\r\n";
const std::string ce_address_object = ":0200000400D129\r\n:01A88100C90D\r\n:00000001FF\r\n";
const std::string not_ce_object = ":039D9500EF404557\r\n:00000001FF\r\n";

struct ce_case : labelled_case {
    std::vector<std::string> options;
    std::string input;
    int expected_status;
    std::string expected_errors;
    std::string expected_body;  // of out.8xp; empty for no file
};

class ce_programs : public testing::TestWithParam<ce_case> {};

TEST_P(ce_programs, are_told_apart)
{
    const ce_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.obj"), c.input);
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"-q", "in.obj", "out.8xp", "CE"});
    const tool_run run = run_tool(folder.path(), arguments);
    EXPECT_EQ(run.exit_status, c.expected_status);
    EXPECT_EQ(run.errors, as_printed(c.expected_errors));
    if (c.expected_body.empty()) {
        EXPECT_EQ(run.output, as_printed(warnings_as_errors));
        EXPECT_FALSE(file_exists(folder.file("out.8xp")));
        return;
    }
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(read_file(folder.file("out.8xp")), expected_program_file("CE", c.expected_body));
}

INSTANTIATE_TEST_SUITE_P(
    ce, ce_programs,
    testing::Values(
        ce_case{
            {"token_in_object_text"}, {}, ce_token_object, 0, ce_token_warning, token_prefix + "EF7BC9C9"},
        ce_case{{"token_compiled"},
                {"--compiled"},
                ce_token_object,
                0,
                ce_token_warning,
                "\xBB\x6D\xEF\x7B\xC9\xC9"},
        ce_case{{"token_in_machine_code"},
                {"--binary"},
                "\xEF\x7B\xC9",
                0,
                ce_token_warning,
                token_prefix + "EF7BC9"},
        ce_case{{"token_in_machine_code_compiled"},
                {"--binary", "--compiled"},
                "\xEF\x7B\xC9",
                0,
                ce_token_warning,
                "\xBB\x6D\xEF\x7B\xC9"},
        // The one warning about the place says what it is.
        ce_case{{"load_address"}, {}, ce_address_object, 0, ce_address_warning, token_prefix + "C9"},
        ce_case{{"token_refused_by_strict"}, {"--strict"}, ce_token_object, 7, ce_token_warning, ""},
        ce_case{
            {"load_address_refused_by_strict"}, {"--strict"}, ce_address_object, 7, ce_address_warning, ""},
        // EF alone is rst 28h, the calculator's own system call.
        ce_case{{"not_a_ce_program"}, {"--strict"}, not_ce_object, 0, "", token_prefix + "EF4045"}),
    named_by_label{});

TEST(ce_program, is_told_in_a_listing_too)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), ce_token_object);
    const tool_run run = run_tool(folder.path(), {"--listing", "in.obj"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, as_printed("AsmPrgm\n9D95  EF7BC9C9  FC\n"));
    EXPECT_EQ(run.errors, as_printed(ce_token_warning));
}

}  // namespace
