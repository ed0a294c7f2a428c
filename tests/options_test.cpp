// The options through the built tool: each one, where it may stand, and what
// --strict and --binary make of a run.
#include "expected_program_file.h"
#include "fixture_files.h"
#include "labelled_case.h"
#include "object_records.h"
#include "program_file_layout.h"
#include "scratch_files.h"
#include "tool_runner.h"
#include "tool_texts.h"
#include "upper_hex.h"
#include "written_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string checksum_warning = "in.obj:1: warning: " + bad_checksum_warning + "\n";

// Filled by position, with the base's label in its own inner braces first, so moving or inserting
// a field shifts the value lists below. Leaving out the last value keeps hello_body as the body.
struct option_case : labelled_case {
    std::vector<std::string> arguments;
    // The cases use 0 for a run that did what was asked, help and version included, 1 with the
    // usage text for a command line that cannot be taken, 3 when the output cannot be opened, and
    // 7 when --strict turns warnings into errors.
    int expected_status;
    // The whole of standard output, not a part to look for: a banner or a prompt that should not
    // be there fails the case just as a missing one does.
    std::string expected_output;
    std::string expected_errors;
    // When this is empty, the test ends after checking that the folder gained no file, and the
    // name and body below are not looked at.
    std::string written;        // the file the run writes, or empty for none
    // Usually the name operand, but in quiet_keeps_the_prompt no name is given and this is TYPED,
    // the keys that wait on standard input.
    std::string expected_name;  // the name that file holds
    // Right for a run that converts in.obj or -h as object text, since both hold hello_object. The
    // case with --binary gives its own body: the same input then has its characters spelled in hex
    // after token_prefix.
    std::string expected_body = hello_body;
};

class option_lines : public testing::TestWithParam<option_case> {};

// The names in a folder, hidden ones included.
std::set<std::string> names_in(const std::string& folder)
{
    // A set, because the directory iterator promises no order and the names are compared as a
    // whole. The iterator itself skips the "." and ".." entries, so an untouched folder gives just
    // what the test put in it.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Runs one command line in a fresh folder and checks status, both streams, the names in the folder
// and, if a file is due, its bytes. The checks are EXPECTs, so one mismatch does not hide the
// others.
TEST_P(option_lines, answer_as_they_stand)
{
    const option_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    // A file whose name looks like an option. After "--" it has to be read as the input, as in
    // double_dash_ends_the_options; without "--" the same word still has to give the help,
    // although such a file exists.
    write_file(folder.file("-h"), hello_object);
    // Keys waiting on standard input: no prompt may take them.
    tool_options options;
    // The carriage return ends the typed name. The keys are there in every case, so a run that
    // asked for a name by mistake would get one and go on, and be caught by the prompt in its
    // output or by a file in the folder.
    options.input = "TYPED\r";
    const tool_run run = run_tool(folder.path(), c.arguments, options);
    EXPECT_EQ(run.exit_status, c.expected_status);
    EXPECT_EQ(run.output, as_printed(c.expected_output));
    EXPECT_EQ(run.errors, as_printed(c.expected_errors));
    // The folder holds what the test put there, and the file the run
    // writes, if any: no other file under any name.
    std::set<std::string> expected_names{"in.obj", "-h"};
    // For out.8xp the expected set becomes -h, in.obj and out.8xp. For a refused or help run it
    // stays at the two inputs, so even an empty output file left behind is a failure.
    if (!c.written.empty()) {
        expected_names.insert(c.written);
    }
    EXPECT_EQ(names_in(folder.path()), expected_names);
    if (c.written.empty()) {
        return;
    }
    // The expected file is built from the name and body alone, so the comparison covers every byte
    // of what was written and does not depend on which options led there.
    EXPECT_EQ(read_file(folder.file(c.written)), expected_program_file(c.expected_name, c.expected_body));
    // Reached just for cases that write a file. The label keeps the names apart, as in
    // option_quiet_after_the_operands, so a new case needs a label that no other case here has.
    keep_written_file(folder.file(c.written), "option_" + c.label, name_field_for(c.expected_name),
                      c.expected_body);
}

// The cases pin down which answer wins. Between help and an unknown option the first one counts:
// "--help --x" gives help and status 0, "--x --help" gives usage and status 1. Operands are judged
// after the options, so "in.obj out.8xp HELLO extra --x" complains of --x and not of extra. With
// too many operands the fourth is the one named: for "MY PROG" unquoted, MY is taken as the name
// and PROG is reported.
INSTANTIATE_TEST_SUITE_P(
    options, option_lines,
    testing::Values(
        option_case{{"short_help"}, {"-h"}, 0, help_text, "", "", ""},
        option_case{{"long_help"}, {"--help"}, 0, help_text, "", "", ""},
        option_case{{"help_before_operands"}, {"-h", "in.obj", "out.8xp", "HELLO"}, 0, help_text, "", "", ""},
        // Once a way into the name prompt.
        option_case{{"help_before_one_operand"}, {"--help", "in.obj"}, 0, help_text, "", "", ""},
        option_case{{"version"}, {"--version"}, 0, version_text, "", "", ""},
        option_case{{"version_after_another_option"},
                    {"--strict", "--version", "in.obj", "out.8xp"},
                    0,
                    version_text,
                    "",
                    "",
                    ""},
        option_case{{"help_before_an_unknown_option"}, {"--help", "--x"}, 0, help_text, "", "", ""},
        option_case{{"unknown_option_before_help"},
                    {"--x", "--help"},
                    1,
                    usage_text,
                    unknown_option_errors("--x"),
                    "",
                    ""},
        option_case{{"unknown_option_with_operands"},
                    {"--x", "in.obj", "out.8xp", "HELLO"},
                    1,
                    usage_text,
                    unknown_option_errors("--x"),
                    "",
                    ""},
        option_case{{"unknown_short_option"}, {"-v"}, 1, usage_text, unknown_option_errors("-v"), "", ""},
        option_case{{"unknown_option_is_escaped"},
                    {"--\x1B[2J"},
                    1,
                    usage_text,
                    unknown_option_errors("--\\x1B[2J"),
                    "",
                    ""},
        option_case{{"options_without_enough_operands"},
                    {"--strict", "--binary", "in.obj"},
                    1,
                    usage_text,
                    help_hint,
                    "",
                    ""},
        option_case{{"double_dash_alone"}, {"--"}, 1, usage_text, help_hint, "", ""},
        option_case{{"double_dash_ends_the_options"},
                    {"--strict", "--", "-h", "out.8xp", "HELLO"},
                    0,
                    banner,
                    "",
                    "out.8xp",
                    "HELLO"},
        // Wherever an option stands before "--", it counts.
        option_case{
            {"help_after_the_operands"}, {"in.obj", "out.8xp", "HELLO", "--help"}, 0, help_text, "", "", ""},
        option_case{{"version_between_the_operands"},
                    {"in.obj", "--version", "out.8xp"},
                    0,
                    version_text,
                    "",
                    "",
                    ""},
        option_case{{"strict_between_the_operands"},
                    {"in.obj", "--strict", "out.8xp", "hello"},
                    7,
                    banner + warnings_as_errors,
                    warning_prefix + lower_case_name_warning + "\n",
                    "",
                    ""},
        option_case{{"strict_after_the_operands"},
                    {"in.obj", "out.8xp", "hello", "--strict"},
                    7,
                    banner + warnings_as_errors,
                    warning_prefix + lower_case_name_warning + "\n",
                    "",
                    ""},
        option_case{{"binary_after_the_operands"},
                    {"in.obj", "out.8xp", "HELLO", "--binary"},
                    0,
                    banner,
                    warning_prefix + object_text_as_binary_warning + "\n",
                    "out.8xp",
                    "HELLO",
                    token_prefix + upper_hex(hello_object)},
        // An option after the operands is no operand: too few are left.
        option_case{{"option_after_one_operand"}, {"in.obj", "--strict"}, 1, usage_text, help_hint, "", ""},
        option_case{{"double_dash_before_a_name"},
                    {"in.obj", "out.8xp", "--", "--strict"},
                    0,
                    banner,
                    warning_prefix + unreachable_name_warning("--strict", "holds '-'") + "\n",
                    "out.8xp",
                    "--strict"},
        // Wherever an unknown option stands, it is said: never dropped, nor
        // taken for a file or a name.
        option_case{{"unknown_option_after_the_name"},
                    {"-q", "in.obj", "out.8xp", "ORG", "--strcit"},
                    1,
                    usage_text,
                    unknown_option_errors("--strcit"),
                    "",
                    ""},
        option_case{{"unknown_option_after_the_input"},
                    {"-q", "in.obj", "--compield", "out.8xp", "HELLO"},
                    1,
                    usage_text,
                    unknown_option_errors("--compield"),
                    "",
                    ""},
        // No name is asked for either.
        option_case{{"unknown_option_after_the_output"},
                    {"in.obj", "out.8xp", "-X"},
                    1,
                    usage_text,
                    unknown_option_errors("-X"),
                    "",
                    ""},
        option_case{{"unknown_option_after_an_extra_operand"},
                    {"in.obj", "out.8xp", "HELLO", "extra", "--x"},
                    1,
                    usage_text,
                    unknown_option_errors("--x"),
                    "",
                    ""},
        // A name that starts with '-' is given after "--".
        option_case{{"double_dash_before_a_name_with_a_dash"},
                    {"in.obj", "out.8xp", "--", "-X"},
                    0,
                    banner,
                    warning_prefix + unreachable_name_warning("-X", "holds '-'") + "\n",
                    "out.8xp",
                    "-X"},
        // The input, the output and the name are all a run takes.
        option_case{{"extra_operand"},
                    {"in.obj", "out.8xp", "HELLO", "extra", "more"},
                    1,
                    usage_text,
                    extra_operand_errors("extra"),
                    "",
                    ""},
        option_case{{"name_with_a_blank_given_unquoted"},
                    {"-q", "in.obj", "out.8xp", "MY", "PROG"},
                    1,
                    usage_text,
                    extra_operand_errors("PROG"),
                    "",
                    ""},
        option_case{{"extra_operand_after_double_dash"},
                    {"in.obj", "out.8xp", "--", "HELLO", "-\x1B[2J"},
                    1,
                    usage_text,
                    extra_operand_errors("-\\x1B[2J"),
                    "",
                    ""},
        // Every option is read before the operands are judged.
        option_case{{"help_after_an_extra_operand"},
                    {"in.obj", "out.8xp", "HELLO", "extra", "--help"},
                    0,
                    help_text,
                    "",
                    "",
                    ""},
        option_case{{"short_quiet_before_the_operands"},
                    {"-q", "in.obj", "out.8xp", "HELLO"},
                    0,
                    "",
                    "",
                    "out.8xp",
                    "HELLO"},
        option_case{{"quiet_after_the_operands"},
                    {"in.obj", "out.8xp", "HELLO", "--quiet"},
                    0,
                    "",
                    "",
                    "out.8xp",
                    "HELLO"},
        // Quiet leaves out the banner and nothing else.
        option_case{
            {"quiet_keeps_the_prompt"}, {"--quiet", "in.obj", "out.8xp"}, 0, prompt, "", "out.8xp", "TYPED"},
        option_case{{"quiet_keeps_the_warnings"},
                    {"-q", "in.obj", "out.8xp", "hello"},
                    0,
                    "",
                    warning_prefix + lower_case_name_warning + "\n",
                    "out.8xp",
                    "hello"},
        option_case{{"quiet_keeps_the_error"},
                    {"in.obj", "-q", "missing/out.8xp", "HELLO"},
                    3,
                    output_not_opened,
                    "vez3k: missing/out.8xp: " + no_such_file_reason + "\n",
                    "",
                    ""}),
    named_by_label());

// What --compiled writes is the conversion's business; here only that the
// command line takes it, wherever it stands.
TEST(options, compiled_is_taken_before_and_after_the_operands)
{
    // The vector type is spelled out for each element because the loop has to deduce the list's
    // type, which it cannot do from bare nested braces.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--compiled", "in.obj", "out.8xp", "HELLO"},
          std::vector<std::string>{"in.obj", "out.8xp", "HELLO", "--compiled"}}) {
        // A new folder for each order of the arguments: with a shared one, the out.8xp of the
        // first run would satisfy the file_exists check of the second.
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        const tool_run run = run_tool(folder.path(), arguments);
        EXPECT_EQ(run.exit_status, 0) << arguments[0];
        EXPECT_EQ(run.output, as_printed(banner)) << arguments[0];
        // Searches for the one message that would mean the option was not known, rather than
        // comparing the whole stream, so the test does not depend on what else a compiled run may
        // say.
        EXPECT_EQ(run.errors.find("unknown option"), std::string::npos) << run.errors;
        EXPECT_TRUE(file_exists(folder.file("out.8xp"))) << arguments[0];
    }
}

// There is no status field, as each case has to end with 7. The values are given by position, the
// label in inner braces first.
struct strict_case : labelled_case {
    std::vector<std::string> arguments;  // after --strict
    std::string input;                   // in.obj's bytes
    // Also tells the test whether to expect the prompt. In typed_name this is "\r": not empty, so
    // the prompt is expected, yet the name typed is empty, which is the warning that case is
    // about.
    std::string keys;                    // for the prompt, when no name is given
    // Has to be the same path as in the arguments, because the test puts the old output there and
    // reads it back. A case that named another file would prove nothing.
    std::string output;                  // the output's path
    std::string expected_errors;
};

class strict_runs : public testing::TestWithParam<strict_case> {};

// Starts with a file already at the output's path, which makes the check stronger than looking for
// no new file: a run that emptied, replaced or removed the old one before it counted its warnings
// would fail too.
TEST_P(strict_runs, write_no_file_when_there_is_a_warning)
{
    const strict_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.obj"), c.input);
    write_file(folder.file(c.output), "the old output");
    // The option goes in front of the case's own arguments, so binary_that_is_object_text runs as
    // "--strict --binary in.obj out.8xp HELLO".
    std::vector<std::string> arguments{"--strict"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    tool_options options;
    options.input = c.keys;
    const tool_run run = run_tool(folder.path(), arguments, options);
    EXPECT_EQ(run.exit_status, 7);
    // The order matters: banner, then the prompt if keys were needed, and last the line saying
    // that warnings count as errors, since a warning about a typed name can come only after the
    // name.
    EXPECT_EQ(run.output, as_printed(banner + (c.keys.empty() ? "" : prompt) + warnings_as_errors));
    EXPECT_EQ(run.errors, as_printed(c.expected_errors));
    EXPECT_EQ(read_file(folder.file(c.output)), "the old output");
}

INSTANTIATE_TEST_SUITE_P(
    strict, strict_runs,
    testing::Values(strict_case{{"name_argument"},
                                {"in.obj", "out.8xp", "hello"},
                                hello_object,
                                "",
                                "out.8xp",
                                warning_prefix + lower_case_name_warning + "\n"},
                    strict_case{{"name_cut"},
                                {"in.obj", "out.8xp", "HELLOWORLD"},
                                hello_object,
                                "",
                                "out.8xp",
                                warning_prefix + cut_name_warning("HELLOWORLD", "HELLOWOR") + "\n"},
                    strict_case{{"typed_name"},
                                {"in.obj", "out.8xp"},
                                hello_object,
                                "\r",
                                "out.8xp",
                                warning_prefix + empty_name_warning + "\n"},
                    strict_case{{"output_ending"},
                                {"in.obj", "out.bin", "HELLO"},
                                hello_object,
                                "",
                                "out.bin",
                                warning_prefix + output_ending_warning("out.bin") + "\n"},
                    strict_case{{"object_text"},
                                {"in.obj", "out.8xp", "HELLO"},
                                bad_checksum_object,
                                "",
                                "out.8xp",
                                checksum_warning},
                    strict_case{{"binary_that_is_object_text"},
                                {"--binary", "in.obj", "out.8xp", "HELLO"},
                                hello_object,
                                "",
                                "out.8xp",
                                warning_prefix + object_text_as_binary_warning + "\n"},
                    // A tab is text there too, as in the object text check.
                    strict_case{{"binary_that_is_object_text_with_a_tab"},
                                {"--binary", "in.obj", "out.8xp", "HELLO"},
                                hello_object.substr(0, 9) + "\t" + hello_object.substr(9),
                                "",
                                "out.8xp",
                                warning_prefix + object_text_as_binary_warning + "\n"},
                    strict_case{{"every_kind_at_once"},
                                {"in.obj", "out.bin", "hello"},
                                bad_checksum_object,
                                "",
                                "out.bin",
                                warning_prefix + lower_case_name_warning + "\n" + warning_prefix +
                                    output_ending_warning("out.bin") + "\n" + checksum_warning}),
    named_by_label());

// The counterpart of strict_runs: with no warning, --strict must change nothing. Both runs are
// held against the same fixture, so the three bytes in code.bin have to be the code that
// hello_object carries.
TEST(strict, writes_a_run_with_nothing_to_warn_about)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("code.bin"), "\xC9\xC9\xC9");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--strict", "in.obj", "out.8xp", "HELLO"},
          std::vector<std::string>{"--binary", "--strict", "code.bin", "out.8xp", "HELLO"}}) {
        // Put back before each run, so the second has to replace the file itself and cannot pass
        // on what the first one wrote.
        write_file(folder.file("out.8xp"), "the old output");
        const tool_run run = run_tool(folder.path(), arguments);
        EXPECT_EQ(run.exit_status, 0) << arguments[0];
        EXPECT_EQ(run.output, as_printed(banner));
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(read_file(folder.file("out.8xp")), fixture("hello.8xp"));
    }
}

// A program of 9,000 bytes draws a note about its size on the error stream, where warnings go too.
// --strict must tell the two apart: the note is printed, the status stays 0 and the file is
// written.
TEST(strict, takes_a_note_for_no_warning)
{
    scratch_folder folder;
    // Parentheses are needed here: with braces the two values would be taken as a list of
    // characters, not as a count and a fill byte.
    const std::string code(9000, '\xC9');
    write_file(folder.file("code.bin"), code);
    const tool_run run = run_tool(folder.path(), {"--strict", "--binary", "code.bin", "out.8xp", "BIG"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, as_printed(banner));
    EXPECT_EQ(run.errors, as_printed(code_size_note(9000) + "\n"));
    EXPECT_EQ(read_file(folder.file("out.8xp")),
              expected_program_file("BIG", token_prefix + upper_hex(code)));
}

// Seeded with the size, so a given size yields the same bytes each time and a failure can be
// repeated. Another standard library may draw other bytes from the same seed, so expected results
// have to be computed from the returned code and not written down.
std::string random_code(std::size_t size)
{
    std::mt19937 random(static_cast<unsigned>(size));
    // Draws int and casts afterwards, because the standard does not allow character types for this
    // distribution. The range takes in zero bytes and bytes above 0x7F, which a reader that
    // treated code as text would spoil.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string code;
    for (std::size_t i = 0; i < size; ++i) {
        code += static_cast<char>(byte(random));
    }
    return code;
}

// Converts the same code twice, once wrapped in records and once raw, and expects identical files.
// At the largest size, 11,997 bytes make 23,994 digits, and the two checksum digits bring that to
// 23,996, as many as 11,998 bytes of raw code need.
TEST(binary_input, gives_the_file_that_the_object_text_of_the_code_gives)
{
    // 11,997 bytes are the most that object text carries: the last record's
    // checksum digits count while they are held.
    for (const std::size_t size : {1u, 300u, 11997u}) {
        scratch_folder folder;
        const std::string code = random_code(size);
        write_file(folder.file("code.bin"), code);
        // The sizes are used in turn and the last record is cut to what is left: 300 bytes become
        // records of 16, 255, 1, 16 and 12. They include 255, the largest count that two hex
        // digits can give, and 1, the smallest with data.
        write_file(folder.file("code.obj"), object_text(code, {16, 255, 1}, "\r\n"));
        // Both runs are given the name ASM, although their output paths differ. The name is stored
        // in the file, so different names would make the comparison below fail.
        const tool_run from_text = run_tool(folder.path(), {"code.obj", "text.8xp", "ASM"});
        const tool_run from_binary = run_tool(folder.path(), {"--binary", "code.bin", "binary.8xp", "ASM"});
        EXPECT_EQ(from_text.exit_status, 0) << size;
        EXPECT_EQ(from_binary.exit_status, 0) << size;
        EXPECT_EQ(from_binary.output, as_printed(banner));
        // Nothing to warn about, the note on a large program aside.
        EXPECT_EQ(from_binary.errors, from_text.errors);
        // Checked against the expected lines as well, since comparing the two runs with each other
        // would not notice a note that both of them lacked.
        EXPECT_EQ(from_text.errors, as_printed(code_size_lines(size)));
        EXPECT_EQ(read_file(folder.file("binary.8xp")), read_file(folder.file("text.8xp"))) << size;
        keep_written_file(folder.file("binary.8xp"), "binary_of_" + std::to_string(size),
                          name_field_for("ASM"), token_prefix + upper_hex(code));
    }
}

// Tests both sides of the limit in one folder. The run that fits leaves its file at out.8xp, and
// the run with one byte more aims at the same path, so its refusal with status 4 also has to leave
// the earlier program as it was.
TEST(binary_input, holds_11998_bytes_of_code_and_not_one_more)
{
    scratch_folder folder;
    const std::string most = random_code(11998);
    write_file(folder.file("most.bin"), most);
    const tool_run fits = run_tool(folder.path(), {"--binary", "most.bin", "out.8xp", "FULL"});
    EXPECT_EQ(fits.exit_status, 0);
    EXPECT_EQ(fits.errors, as_printed(code_size_note(11998) + "\n"));
    const std::string written = read_file(folder.file("out.8xp"));
    EXPECT_EQ(written, expected_program_file("FULL", token_prefix + upper_hex(most)));
    keep_written_file(folder.file("out.8xp"), "binary_of_11998", name_field_for("FULL"),
                      token_prefix + upper_hex(most));

    // One byte on top of the full program gives 11,999, the count that the error message has to
    // report.
    write_file(folder.file("over.bin"), most + "\xC9");
    const tool_run over = run_tool(folder.path(), {"--binary", "over.bin", "out.8xp", "FULL"});
    EXPECT_EQ(over.exit_status, 4);
    EXPECT_EQ(over.output, as_printed(banner + input_too_large));
    EXPECT_EQ(over.errors, as_printed("vez3k: over.bin: " + too_many_bytes_reason(11999) + "\n"));
    EXPECT_EQ(read_file(folder.file("out.8xp")), written);
}

// A compiled program keeps what the calculator's RAM can, 24,766 bytes of
// code, from object text and machine code alike; the files go to the
// read-back and the round trip with the others.
TEST(compiled_input, holds_24766_bytes_of_code_and_not_one_more)
{
    scratch_folder folder;
    const std::string most = random_code(24766);
    write_file(folder.file("most.bin"), most);
    // Records of 32 bytes: 773 full ones and a last one of 30. Starting at 0x9D95, the code ends
    // below 0x10000 even with the extra byte of over.obj, so the record addresses do not wrap.
    write_file(folder.file("most.obj"), object_text(most, {32}, "\r\n"));
    write_file(folder.file("over.bin"), most + "\xC9");
    write_file(folder.file("over.obj"), object_text(most + "\xC9", {32}, "\r\n"));
    // The code follows its two leading bytes as it is, not spelled as hex digits as in the tests
    // above, so the body is 2 + 24,766 = 24,768 bytes long.
    const std::string body = "\xBB\x6D" + most;
    for (const bool binary : {false, true}) {
        const std::string kind = binary ? "binary" : "object_text";
        std::vector<std::string> arguments = {"--compiled", binary ? "most.bin" : "most.obj", "out.8xp",
                                              "FULL"};
        if (binary) {
            // Going in at the front moves the other arguments up by one, which is why the input is
            // later found by counting from the end.
            arguments.insert(arguments.begin(), "--binary");
        }
        const tool_run fits = run_tool(folder.path(), arguments);
        EXPECT_EQ(fits.exit_status, 0) << kind;
        EXPECT_EQ(fits.errors, as_printed(code_size_note(24766) + "\n")) << kind;
        const std::string written = read_file(folder.file("out.8xp"));
        EXPECT_EQ(written, expected_program_file("FULL", body)) << kind;
        // What surrounds the body comes to 76 bytes, so the file has 24,844. This checks the
        // length against plain numbers, apart from the helper that built the expected file.
        EXPECT_EQ(written.size(), 76u + 24768) << kind;
        keep_written_file(folder.file("out.8xp"), "compiled_" + kind + "_of_24766", name_field_for("FULL"),
                          body);

        // Third from the end is the input in both lists: index 1 of four arguments for object
        // text, index 2 of five with --binary. An argument added after the input would break this.
        arguments[arguments.size() - 3] = binary ? "over.bin" : "over.obj";
        const tool_run over = run_tool(folder.path(), arguments);
        EXPECT_EQ(over.exit_status, 4) << kind;
        EXPECT_EQ(over.output, as_printed(banner + input_too_large)) << kind;
        // The message counts in the units of the input: 24,767 bytes for machine code, and 24,767
        // * 2 = 49,534 digits for object text.
        EXPECT_EQ(over.errors, as_printed("vez3k: " + arguments[arguments.size() - 3] + ": " +
                                          (binary ? compiled_too_many_bytes_reason(24767)
                                                  : compiled_too_many_digits_reason(49534)) +
                                          "\n"))
            << kind;
        // The refused run was given the path of the program just written, which has to be there
        // unchanged.
        EXPECT_EQ(read_file(folder.file("out.8xp")), written) << kind;
    }
}

// The same warning as in the strict cases, but without --strict: it is printed, the status stays 0
// and the file is written.
TEST(binary_input, warns_that_object_text_may_not_be_meant)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    const tool_run run = run_tool(folder.path(), {"--binary", "in.obj", "out.8xp", "HELLO"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.errors, as_printed(warning_prefix + object_text_as_binary_warning + "\n"));
    // Written all the same, its characters spelled as code.
    EXPECT_EQ(read_file(folder.file("out.8xp")),
              expected_program_file("HELLO", token_prefix + upper_hex(hello_object)));
}

}  // namespace
