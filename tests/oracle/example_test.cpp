// The example in examples/: its source, assembled by both assemblers and
// converted by the built tool, must give the object text and the program
// file stored beside it, so that what the README shows cannot go stale.
#include "program_file_check.h"
#include "scratch_files.h"
#include "start_program.h"
#include "tool_runner.h"
#include "tool_texts.h"
#include "upper_hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string example(const std::string& file)
{
    return std::string(VEZ3K_EXAMPLES_PATH) + "/" + file;
}

// Converts the object text in folder into program.8xp, with the name the
// stored file has; what the run printed on standard error.
std::string converted(const scratch_folder& folder, const std::vector<std::string>& input)
{
    std::vector<std::string> arguments = input;
    arguments.insert(arguments.end(), {"program.8xp", "HELLO"});
    const tool_run run = run_tool(folder.path(), arguments);
    EXPECT_EQ(run.exit_status, 0) << input.back();
    return run.errors;
}

TEST(example, pasmo_gives_the_stored_object_text_and_program_file)
{
    scratch_folder folder;
    ASSERT_EQ(run_program(folder.path(), {VEZ3K_PASMO_PATH, "--hex", example("hello.z80"), "hello.obj"}), 0);
    EXPECT_EQ(read_file(folder.file("hello.obj")), read_file(example("hello.obj")));
    EXPECT_EQ(converted(folder, {"hello.obj"}), "");
    EXPECT_EQ(read_file(folder.file("program.8xp")), read_file(example("hello.8xp")));
}

TEST(example, z80asm_gives_the_stored_program_file)
{
    scratch_folder folder;
    ASSERT_EQ(run_program(folder.path(), {VEZ3K_Z80ASM_PATH, "-i", example("hello.z80"), "-o", "hello.bin"}),
              0);
    const std::string machine_code = read_file(folder.file("hello.bin"));
    ASSERT_EQ(run_program(folder.path(), {VEZ3K_SREC_CAT_PATH, "hello.bin", "-binary", "-offset", "0x9D95",
                                          "-o", "hello.obj", "-intel"}),
              0);
    EXPECT_EQ(converted(folder, {"hello.obj"}), "");
    const std::string stored = read_file(example("hello.8xp"));
    EXPECT_EQ(read_file(folder.file("program.8xp")), stored);
    // The link software reads it as the program the assembler wrote.
    const expected_program expected{std::string("HELLO\0\0\0", 8), token_prefix + upper_hex(machine_code)};
    const std::vector<std::string> faults = check_program_file(example("hello.8xp"), expected);
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);

    // And its machine code, given as it is.
    EXPECT_EQ(converted(folder, {"--binary", "hello.bin"}), "");
    EXPECT_EQ(read_file(folder.file("program.8xp")), stored);

    // --decode gives the assembler's binary back from the stored file.
    const tool_run decoded = run_tool(folder.path(), {"--decode", example("hello.8xp"), "decoded.bin"});
    EXPECT_EQ(decoded.exit_status, 0);
    EXPECT_EQ(decoded.output + decoded.errors, "");
    EXPECT_EQ(read_file(folder.file("decoded.bin")), machine_code);
}

TEST(example, tests_sound)
{
    scratch_folder folder;
    const tool_run run = run_tool(folder.path(), {"--test", example("hello.8xp")});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output,
              as_printed(example("hello.8xp") +
                         ": HELLO, uncompiled assembly program, 30 bytes of machine code, in RAM, "
                         "protected\n"));
    EXPECT_EQ(run.errors, "");
}

}  // namespace
