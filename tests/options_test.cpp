// The options through the built tool: each one, where it may stand, and what
// --strict and --binary make of a run.
#include "program_file_layout.h"
#include "scratch_files.h"
#include "tool_runner.h"
#include "tool_texts.h"
#include "upper_hex.h"
#include "written_files.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const std::string help_text = usage_text +
                              "Options, before inputfile:\n"
                              "  -h, --help   show this text\n"
                              "  --version    show the version and the licence\n"
                              "  --strict     treat warnings as errors: write no file, exit status 7\n"
                              "  --binary     inputfile is raw machine code, not object text\n"
                              "  --           end the options, for an inputfile that starts with '-'\n";
const std::string version_text =
    "vez3k 1.0\n"
    "Copyright (c) 2026 the vez3k authors; free software under the MIT License, without warranty\n";
const std::string name_rules =
    ": the calculator's menus cannot reach the program; a name has 1 to 8 characters, A-Z, 0-9 and [ "
    "(theta), and starts with a letter or [";
const std::string strict_failure = "Error warnings treated as errors\n";

std::string fixture(const std::string& name)
{
    return read_file(std::string(VEZ3K_FIXTURES_PATH) + "/" + name);
}

std::string name_field(const std::string& program_file)
{
    return program_file.size() >= name_offset + name_size ? program_file.substr(name_offset, name_size)
                                                          : std::string();
}

struct option_case {
    const char* label;
    std::vector<std::string> arguments;
    int expected_status;
    std::string expected_output;
    std::string expected_errors;
    std::string written;        // the file the run writes, or empty for none
    std::string expected_name;  // in that file
};

void PrintTo(const option_case& c, std::ostream* out)
{
    *out << c.label;
}

class option_lines : public testing::TestWithParam<option_case> {};

TEST_P(option_lines, answer_as_they_stand)
{
    const option_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("-h"), hello_object);
    // Keys waiting on standard input: no prompt may take them.
    tool_options options;
    options.input = "TYPED\r";
    const tool_run run = run_tool(folder.path(), c.arguments, options);
    EXPECT_EQ(run.exit_status, c.expected_status);
    EXPECT_EQ(run.output, as_printed(c.expected_output));
    EXPECT_EQ(run.errors, as_printed(c.expected_errors));
    EXPECT_FALSE(file_exists(folder.file("out.8xp")) && c.written != "out.8xp");
    if (!c.written.empty()) {
        const std::string written = read_file(folder.file(c.written));
        EXPECT_EQ(name_field(written), c.expected_name);
        EXPECT_EQ(written.substr(body_offset, hello_body.size()), hello_body);
        keep_written_file(folder.file(c.written), std::string("option_") + c.label, c.expected_name,
                          hello_body);
    }
}

const std::string hello_name("HELLO\0\0\0", 8);

INSTANTIATE_TEST_SUITE_P(
    options, option_lines,
    testing::Values(
        option_case{"short_help", {"-h"}, 0, help_text, "", "", ""},
        option_case{"long_help", {"--help"}, 0, help_text, "", "", ""},
        option_case{"help_before_operands", {"-h", "in.obj", "out.8xp", "HELLO"}, 0, help_text, "", "", ""},
        // Once a way into the name prompt.
        option_case{"help_before_one_operand", {"--help", "in.obj"}, 0, help_text, "", "", ""},
        option_case{"version", {"--version"}, 0, version_text, "", "", ""},
        option_case{"version_after_another_option",
                    {"--strict", "--version", "in.obj", "out.8xp"},
                    0,
                    version_text,
                    "",
                    "",
                    ""},
        option_case{"help_before_an_unknown_option", {"--help", "--x"}, 0, help_text, "", "", ""},
        option_case{"unknown_option_before_help",
                    {"--x", "--help"},
                    1,
                    usage_text,
                    "vez3k: unknown option '--x'\n",
                    "",
                    ""},
        option_case{"unknown_option_with_operands",
                    {"--x", "in.obj", "out.8xp", "HELLO"},
                    1,
                    usage_text,
                    "vez3k: unknown option '--x'\n",
                    "",
                    ""},
        option_case{"unknown_short_option", {"-v"}, 1, usage_text, "vez3k: unknown option '-v'\n", "", ""},
        option_case{"unknown_option_is_escaped",
                    {"--\x1B[2J"},
                    1,
                    usage_text,
                    "vez3k: unknown option '--\\x1B[2J'\n",
                    "",
                    ""},
        option_case{
            "options_without_enough_operands", {"--strict", "--binary", "in.obj"}, 1, usage_text, "", "", ""},
        option_case{"double_dash_alone", {"--"}, 1, usage_text, "", "", ""},
        option_case{"double_dash_ends_the_options",
                    {"--strict", "--", "-h", "out.8xp", "HELLO"},
                    0,
                    banner,
                    "",
                    "out.8xp",
                    hello_name},
        option_case{"option_after_an_operand_is_the_name",
                    {"in.obj", "out.8xp", "--help"},
                    0,
                    banner,
                    "vez3k: warning: program name '--help' holds '-'" + name_rules + "\n",
                    "out.8xp",
                    std::string("--help\0\0", 8)},
        option_case{"option_after_an_operand_is_the_output",
                    {"in.obj", "--strict", "HELLO"},
                    0,
                    banner,
                    "vez3k: warning: output file '--strict' does not end in .8xp: link software recognises a "
                    "program file by that ending, and may refuse the file without it\n",
                    "--strict",
                    hello_name}),
    [](const testing::TestParamInfo<option_case>& info) { return info.param.label; });

struct strict_case {
    const char* label;
    std::vector<std::string> arguments;  // after --strict
    std::string input;                   // in.obj's bytes
    std::string keys;                    // for the prompt, when no name is given
    std::string output;                  // the output's path
    std::string expected_errors;
};

void PrintTo(const strict_case& c, std::ostream* out)
{
    *out << c.label;
}

class strict_runs : public testing::TestWithParam<strict_case> {};

TEST_P(strict_runs, write_no_file_when_there_is_a_warning)
{
    const strict_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.obj"), c.input);
    write_file(folder.file(c.output), "the old output");
    std::vector<std::string> arguments{"--strict"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    tool_options options;
    options.input = c.keys;
    const tool_run run = run_tool(folder.path(), arguments, options);
    EXPECT_EQ(run.exit_status, 7);
    EXPECT_EQ(run.output, as_printed(banner + (c.keys.empty() ? "" : prompt) + strict_failure));
    EXPECT_EQ(run.errors, as_printed(c.expected_errors));
    EXPECT_EQ(read_file(folder.file(c.output)), "the old output");
}

INSTANTIATE_TEST_SUITE_P(
    strict, strict_runs,
    testing::Values(
        strict_case{
            "name_argument",
            {"in.obj", "out.8xp", "hello"},
            hello_object,
            "",
            "out.8xp",
            "vez3k: warning: program name 'hello' holds the lower-case letter 'h'" + name_rules + "\n"},
        strict_case{"typed_name",
                    {"in.obj", "out.8xp"},
                    hello_object,
                    "\r",
                    "out.8xp",
                    "vez3k: warning: the program name is empty" + name_rules + "\n"},
        strict_case{"output_ending",
                    {"in.obj", "out.bin", "HELLO"},
                    hello_object,
                    "",
                    "out.bin",
                    "vez3k: warning: output file 'out.bin' does not end in .8xp: link software recognises a "
                    "program file by that ending, and may refuse the file without it\n"},
        strict_case{"object_text",
                    {"in.obj", "out.8xp", "HELLO"},
                    ":03000000C9C9C9A3\r\n:00000001FF\r\n",
                    "",
                    "out.8xp",
                    "in.obj:1: warning: record checksum is A3, expected A2\n"},
        strict_case{"binary_that_is_object_text",
                    {"--binary", "in.obj", "out.8xp", "HELLO"},
                    hello_object,
                    "",
                    "out.8xp",
                    "vez3k: warning: the input is text that starts with ':', as object text does: --binary "
                    "takes its characters as machine code; leave --binary out for the object file that TASM "
                    "writes\n"},
        strict_case{"every_kind_at_once",
                    {"in.obj", "out.bin", "hello"},
                    ":03000000C9C9C9A3\r\n:00000001FF\r\n",
                    "",
                    "out.bin",
                    "vez3k: warning: program name 'hello' holds the lower-case letter 'h'" + name_rules +
                        "\nvez3k: warning: output file 'out.bin' does not end in .8xp: link software "
                        "recognises a program file by that ending, and may refuse the file without it\n"
                        "in.obj:1: warning: record checksum is A3, expected A2\n"}),
    [](const testing::TestParamInfo<strict_case>& info) { return info.param.label; });

TEST(strict, writes_a_run_with_nothing_to_warn_about)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("code.bin"), "\xC9\xC9\xC9");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--strict", "in.obj", "out.8xp", "HELLO"},
          std::vector<std::string>{"--binary", "--strict", "code.bin", "out.8xp", "HELLO"}}) {
        write_file(folder.file("out.8xp"), "the old output");
        const tool_run run = run_tool(folder.path(), arguments);
        EXPECT_EQ(run.exit_status, 0) << arguments[0];
        EXPECT_EQ(run.output, as_printed(banner));
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(read_file(folder.file("out.8xp")), fixture("hello.8xp"));
    }
}

std::string random_code(std::size_t size)
{
    std::mt19937 random(static_cast<unsigned>(size));
    std::uniform_int_distribution<int> byte(0, 255);
    std::string code;
    for (std::size_t i = 0; i < size; ++i) {
        code += static_cast<char>(byte(random));
    }
    return code;
}

TEST(binary_input, gives_the_file_that_the_object_text_of_the_code_gives)
{
    // 11,997 bytes are the most that object text carries: the last record's
    // checksum digits count while they are held.
    for (const std::size_t size : {1u, 300u, 11997u}) {
        scratch_folder folder;
        const std::string code = random_code(size);
        write_file(folder.file("code.bin"), code);
        write_file(folder.file("code.obj"), object_text(code, {16, 255, 1}, "\r\n"));
        const tool_run from_text = run_tool(folder.path(), {"code.obj", "text.8xp", "ASM"});
        const tool_run from_binary = run_tool(folder.path(), {"--binary", "code.bin", "binary.8xp", "ASM"});
        EXPECT_EQ(from_text.exit_status, 0) << size;
        EXPECT_EQ(from_binary.exit_status, 0) << size;
        EXPECT_EQ(from_binary.output, as_printed(banner));
        EXPECT_EQ(from_binary.errors, "");
        const std::string written = read_file(folder.file("binary.8xp"));
        EXPECT_EQ(written, read_file(folder.file("text.8xp"))) << size;
        keep_written_file(folder.file("binary.8xp"), "binary_of_" + std::to_string(size),
                          std::string("ASM\0\0\0\0\0", 8), token_prefix + upper_hex(code));
    }
}

TEST(binary_input, holds_11998_bytes_of_code_and_not_one_more)
{
    scratch_folder folder;
    const std::string most = random_code(11998);
    write_file(folder.file("most.bin"), most);
    const tool_run fits = run_tool(folder.path(), {"--binary", "most.bin", "out.8xp", "FULL"});
    EXPECT_EQ(fits.exit_status, 0);
    EXPECT_EQ(fits.errors, "");
    const std::string written = read_file(folder.file("out.8xp"));
    EXPECT_EQ(written.size(), bytes_around_body + 24000 - 1);
    EXPECT_EQ(written.substr(body_offset, written.size() - bytes_around_body),
              token_prefix + upper_hex(most));
    keep_written_file(folder.file("out.8xp"), "binary_of_11998", std::string("FULL\0\0\0\0", 8),
                      token_prefix + upper_hex(most));

    write_file(folder.file("over.bin"), most + "\xC9");
    const tool_run over = run_tool(folder.path(), {"--binary", "over.bin", "out.8xp", "FULL"});
    EXPECT_EQ(over.exit_status, 4);
    EXPECT_EQ(over.output, as_printed(banner + "Error inputfile too large\n"));
    EXPECT_EQ(over.errors,
              as_printed("vez3k: over.bin: holds more than the 23,997 digits a program can: 23998\n"));
    EXPECT_EQ(read_file(folder.file("out.8xp")), written);
}

TEST(binary_input, warns_that_object_text_may_not_be_meant)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    const tool_run run = run_tool(folder.path(), {"--binary", "in.obj", "out.8xp", "HELLO"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(
        run.errors,
        as_printed("vez3k: warning: the input is text that starts with ':', as object text does: --binary "
                   "takes its characters as machine code; leave --binary out for the object file that "
                   "TASM writes\n"));
    // Written all the same, its characters spelled as code.
    const std::string written = read_file(folder.file("out.8xp"));
    EXPECT_EQ(written.substr(body_offset, written.size() - bytes_around_body),
              token_prefix + upper_hex(hello_object));
}

}  // namespace
