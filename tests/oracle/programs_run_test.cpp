// The example and the tutorial programs, converted by the built tool, run in
// a Z80 emulator as the calculator runs them (calculator_stand_in.h): the
// code of the uncompiled program file, of the --compiled one and of the
// listing each leave the text the program prints on the home screen. The
// listing's lines are read back from the object text and from the binary.
#include "calculator_stand_in.h"
#include "labelled_case.h"
#include "listing_lines.h"
#include "program_file_layout.h"
#include "scratch_files.h"
#include "start_program.h"
#include "tool_runner.h"
#include "tool_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct program_case : labelled_case {
    const char* source;  // in tests/z80/ without .z80, or the example's hello.obj
    std::vector<std::string> screen;
    std::vector<std::string> calls;
};

const std::vector<std::string> hello_screen = {"HELLO, WORLD!", "", "", "", "", "", "", ""};
const std::vector<std::string> blank_screen(8, "");
const std::vector<std::string> hello_calls = {"_ClrLCDFull", "_HomeUp", "_PutS", "_NewLine"};

// The large table's sum, as its source defines the table: entry k is
// k * 167 + 13 modulo 256, for 11,952 entries; HL keeps 16 bits of it.
std::string large_table_sum()
{
    unsigned sum = 0;
    for (unsigned k = 0; k < 11952; ++k) {
        sum += (k * 167 + 13) & 0xFFu;
    }
    char shown[8];
    std::snprintf(shown, sizeof shown, "%5u", sum & 0xFFFFu);
    return shown;
}

unsigned digit_value(char c)
{
    return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(c - 'A' + 10);
}

// The body of a written program file, by the layout the tests know.
std::string body_of(const std::string& program_file)
{
    if (program_file.size() < bytes_around_body) {
        return "";
    }
    return program_file.substr(body_offset, program_file.size() - bytes_around_body);
}

// The machine code an uncompiled body spells behind its token prefix.
std::string decoded(const std::string& body)
{
    std::string code;
    for (std::size_t i = token_prefix.size(); i + 1 < body.size(); i += 2) {
        code += static_cast<char>(digit_value(body[i]) * 16 + digit_value(body[i + 1]));
    }
    return code;
}

// Assembles the case into program.bin with z80asm, and program.obj with
// srec_cat at the address it was assembled for (the example's object text
// is the one the quick start gives, which pasmo writes); the machine code
// without a compiled program's header, as it lands at 9D95h.
std::string assemble(const scratch_folder& folder, const program_case& c)
{
    const bool example = std::string(c.source) == "hello.obj";
    const std::string source = example ? std::string(VEZ3K_EXAMPLES_PATH) + "/hello.z80"
                                       : std::string(VEZ3K_Z80_SOURCES_PATH) + "/" + c.source + ".z80";
    EXPECT_EQ(run_program(folder.path(), {VEZ3K_Z80ASM_PATH, "-I", VEZ3K_Z80_SOURCES_PATH, "-i", source, "-o",
                                          "program.bin"}),
              0);
    const std::string assembled = read_file(folder.file("program.bin"));
    const bool with_header = assembled.compare(0, 2, "\xBB\x6D") == 0;
    if (example) {
        write_file(folder.file("program.obj"), read_file(std::string(VEZ3K_EXAMPLES_PATH) + "/hello.obj"));
    } else {
        EXPECT_EQ(
            run_program(folder.path(), {VEZ3K_SREC_CAT_PATH, "program.bin", "-binary", "-offset",
                                        with_header ? "0x9D93" : "0x9D95", "-o", "program.obj", "-intel"}),
            0);
    }
    return with_header ? assembled.substr(2) : assembled;
}

class programs_run : public testing::TestWithParam<program_case> {};

TEST_P(programs_run, leave_their_text_on_the_screen)
{
    const program_case& c = GetParam();
    scratch_folder folder;
    const std::string code = assemble(folder, c);
    ASSERT_FALSE(code.empty());

    ASSERT_EQ(run_tool(folder.path(), {"-q", "program.obj", "uncompiled.8xp", "ASM"}).exit_status, 0);
    ASSERT_EQ(run_tool(folder.path(), {"-q", "--compiled", "program.obj", "compiled.8xp", "ASM"}).exit_status,
              0);
    const std::string compiled_body = body_of(read_file(folder.file("compiled.8xp")));
    ASSERT_EQ(compiled_body.substr(0, 2), "\xBB\x6D");

    std::vector<std::pair<std::string, std::string>> codes = {
        {"the uncompiled program file", decoded(body_of(read_file(folder.file("uncompiled.8xp"))))},
        {"the compiled program file", compiled_body.substr(2)}};
    for (const std::vector<std::string>& input :
         {std::vector<std::string>{"program.obj"}, std::vector<std::string>{"--binary", "program.bin"}}) {
        std::vector<std::string> arguments = {"--listing"};
        arguments.insert(arguments.end(), input.begin(), input.end());
        const tool_run listed = run_tool(folder.path(), arguments);
        ASSERT_EQ(listed.exit_status, 0) << input.back();
        const read_listing read = read_listing_lines(without_carriage_returns(listed.output));
        EXPECT_TRUE(read.faults.empty()) << input.back() << testing::PrintToString(read.faults);
        codes.emplace_back("the listing of " + input.back(), read.machine_code);
    }

    for (const auto& from : codes) {
        EXPECT_EQ(from.second, code) << from.first;
        const program_run run = run_on_the_calculator(from.second);
        EXPECT_TRUE(run.faults.empty()) << from.first << testing::PrintToString(run.faults);
        EXPECT_EQ(run.screen, c.screen) << from.first;
        EXPECT_EQ(run.calls, c.calls) << from.first;
    }
}

std::vector<std::string> sum_screen()
{
    std::vector<std::string> screen = blank_screen;
    screen[0] = large_table_sum();
    return screen;
}

INSTANTIATE_TEST_SUITE_P(
    read_back, programs_run,
    testing::Values(program_case{{"example"}, "hello.obj", hello_screen, hello_calls},
                    program_case{{"hello_world"}, "hello_world", hello_screen, hello_calls},
                    program_case{{"tutorial_header"}, "tutorial_header", hello_screen, hello_calls},
                    program_case{{"return_at_once"}, "return_at_once", blank_screen, {}},
                    program_case{{"large_table"},
                                 "large_table",
                                 sum_screen(),
                                 {"_ClrLCDFull", "_HomeUp", "_DispHL", "_NewLine"}}),
    named_by_label{});

// The stand-in itself tells a program that does not return, and a call it
// cannot answer, so that a program that runs wrong cannot pass.
TEST(calculator_stand_in, tells_what_it_cannot_answer)
{
    // jr $: a loop that never ends.
    EXPECT_FALSE(run_on_the_calculator("\x18\xFE").faults.empty());
    // rst 28h, dw 1234h; ret
    const program_run unknown = run_on_the_calculator("\xEF\x34\x12\xC9");
    ASSERT_EQ(unknown.faults.size(), 1u);
    EXPECT_EQ(unknown.faults[0], "a call of the system routine at 1234h, which the stand-in does not answer");
}

}  // namespace
