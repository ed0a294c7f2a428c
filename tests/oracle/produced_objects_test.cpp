// Object text as the tools that users make it with write it, in every form
// they offer, converted by the built tool and read back by the link
// software's file library: each must give the program that was assembled,
// with nothing to warn about.
#include "expected_program_file.h"
#include "labelled_case.h"
#include "program_file_check.h"
#include "scratch_files.h"
#include "start_program.h"
#include "tool_runner.h"
#include "tool_texts.h"
#include "upper_hex.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

namespace {

enum class assembler { z80asm, pasmo };
enum class line_ends { as_written, line_feeds, crlf };

struct produced_case : labelled_case {
    const char* source;  // in tests/z80/, without .z80
    assembler made_by;
    // srec_cat's options after "-o program.obj -intel", for a binary from
    // z80asm; pasmo writes its text itself.
    std::vector<std::string> srec_cat_options;
    line_ends ends;
    const char* load_address;
};

std::string with_line_ends(const std::string& text, line_ends ends)
{
    if (ends == line_ends::as_written) {
        return text;
    }
    std::string lines;
    for (const char c : text) {
        if (c == '\r') {
            continue;
        }
        if (c == '\n' && ends == line_ends::crlf) {
            lines += '\r';
        }
        lines += c;
    }
    return lines;
}

// Makes program.obj from the source in the case's way; the machine code it
// holds, or nothing when a tool failed.
std::string produce(const scratch_folder& folder, const produced_case& c)
{
    const std::string source = std::string(VEZ3K_Z80_SOURCES_PATH) + "/" + c.source + ".z80";
    std::vector<std::string> make_text;
    std::vector<std::string> make_binary;
    if (c.made_by == assembler::pasmo) {
        make_binary = {VEZ3K_PASMO_PATH, "-I", VEZ3K_Z80_SOURCES_PATH, "--bin", source, "program.bin"};
        make_text = {VEZ3K_PASMO_PATH, "-I", VEZ3K_Z80_SOURCES_PATH, "--hex", source, "program.obj"};
    } else {
        make_binary = {VEZ3K_Z80ASM_PATH, "-I", VEZ3K_Z80_SOURCES_PATH, "-i", source, "-o", "program.bin"};
        make_text = {VEZ3K_SREC_CAT_PATH, "program.bin", "-binary",     "-offset",
                     c.load_address,      "-o",          "program.obj", "-intel"};
        make_text.insert(make_text.end(), c.srec_cat_options.begin(), c.srec_cat_options.end());
    }
    if (run_program(folder.path(), make_binary) != 0 || run_program(folder.path(), make_text) != 0) {
        return "";
    }
    const std::string path = folder.file("program.obj");
    write_file(path, with_line_ends(read_file(path), c.ends));
    return read_file(folder.file("program.bin"));
}

class produced_objects : public testing::TestWithParam<produced_case> {};

TEST_P(produced_objects, convert_as_they_come)
{
    const produced_case& c = GetParam();
    scratch_folder folder;
    const std::string machine_code = produce(folder, c);
    ASSERT_FALSE(machine_code.empty()) << "the producer failed";

    const tool_run run = run_tool(folder.path(), {"program.obj", "program.8xp", "ASM"});
    ASSERT_EQ(run.exit_status, 0);
    // Nothing to warn about but code placed past 64 KB, where the
    // calculator does not run it; and the note that the large table lies
    // past the bytes a program can run as code.
    const std::string placed = std::string(c.load_address) == "0x9D95"
                                   ? ""
                                   : "program.obj:2: warning: " + placed_elsewhere_warning("FFF0") + "\n";
    EXPECT_EQ(run.errors, placed + code_size_lines(machine_code.size()));
    const expected_program expected{name_field_for("ASM"), token_prefix + upper_hex(machine_code)};
    const std::vector<std::string> faults = check_program_file(folder.file("program.8xp"), expected);
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

std::vector<produced_case> produced_cases()
{
    const std::vector<std::string> crlf = {"-line-termination=crlf"};
    const std::vector<std::string> start = {"-execution-start-address=0x9D95"};
    const std::vector<std::string> short_addresses = {"-address-length=2"};
    const std::vector<std::string> every_option = {"-address-length=2", "-execution-start-address=0x9D95",
                                                   "-line-termination=crlf", "-output-block-size=255"};
    const char* const program_start = "0x9D95";
    std::vector<produced_case> cases;
    for (const char* source : {"hello_world", "large_table"}) {
        const auto add = [&](const char* form, const std::vector<std::string>& options, line_ends ends,
                             const char* load_address) {
            cases.push_back({std::string(source) + "_srec_cat_" + form, source, assembler::z80asm, options,
                             ends, load_address});
        };
        add("defaults", {}, line_ends::as_written, program_start);
        add("defaults_in_crlf", {}, line_ends::crlf, program_start);
        add("with_crlf", crlf, line_ends::as_written, program_start);
        add("with_crlf_turned_to_line_feeds", crlf, line_ends::line_feeds, program_start);
        add("with_a_start_address", start, line_ends::as_written, program_start);
        add("with_a_start_address_in_crlf", start, line_ends::crlf, program_start);
        add("with_16_bit_addresses", short_addresses, line_ends::as_written, program_start);
        add("with_16_bit_addresses_in_crlf", short_addresses, line_ends::crlf, program_start);
        add("with_every_option", every_option, line_ends::as_written, program_start);
        add("with_every_option_turned_to_line_feeds", every_option, line_ends::line_feeds, program_start);
        // Records past 64 KB, after an extended linear address record.
        add("past_64_kb", {}, line_ends::as_written, "0xFFF0");
    }
    for (const char* source : {"hello_world", "return_at_once"}) {
        cases.push_back({std::string(source) + "_pasmo",
                         source,
                         assembler::pasmo,
                         {},
                         line_ends::as_written,
                         program_start});
        cases.push_back({std::string(source) + "_pasmo_turned_to_line_feeds",
                         source,
                         assembler::pasmo,
                         {},
                         line_ends::line_feeds,
                         program_start});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(read_back, produced_objects, testing::ValuesIn(produced_cases()), named_by_label{});

// The tutorials' template (.org 9D93h and the compiled program's header) and
// the same program at .org 9D95h, each as pasmo writes it as text and as a
// binary, and as z80asm's binary turned into text by srec_cat with its
// defaults (at 0000h); each converted uncompiled and --compiled. The code is
// the assembler's, without the header, and lands at 9D95h either way.
TEST(tutorial_programs, convert_to_the_code_that_was_assembled)
{
    const std::string header_note = compiled_header_note("6D") + "\n";
    for (const char* source : {"tutorial_header", "hello_world"}) {
        const bool with_header = std::string(source) == "tutorial_header";
        const std::string path = std::string(VEZ3K_Z80_SOURCES_PATH) + "/" + source + ".z80";
        scratch_folder folder;
        ASSERT_EQ(run_program(folder.path(),
                              {VEZ3K_PASMO_PATH, "-I", VEZ3K_Z80_SOURCES_PATH, "--hex", path, "pasmo.obj"}),
                  0);
        ASSERT_EQ(run_program(folder.path(),
                              {VEZ3K_PASMO_PATH, "-I", VEZ3K_Z80_SOURCES_PATH, "--bin", path, "pasmo.bin"}),
                  0);
        ASSERT_EQ(run_program(folder.path(), {VEZ3K_Z80ASM_PATH, "-I", VEZ3K_Z80_SOURCES_PATH, "-i", path,
                                              "-o", "z80asm.bin"}),
                  0);
        ASSERT_EQ(run_program(folder.path(),
                              {VEZ3K_SREC_CAT_PATH, "z80asm.bin", "-binary", "-o", "z80asm.obj", "-intel"}),
                  0);
        const std::string assembled = read_file(folder.file("pasmo.bin"));
        ASSERT_EQ(read_file(folder.file("z80asm.bin")), assembled) << source;
        ASSERT_EQ(assembled.substr(0, 2) == "\xBB\x6D", with_header) << source;
        const std::string code = with_header ? assembled.substr(2) : assembled;

        const std::vector<std::vector<std::string>> inputs = {
            {"pasmo.obj"}, {"--binary", "pasmo.bin"}, {"z80asm.obj"}};
        for (const std::vector<std::string>& input : inputs) {
            for (const bool compiled : {false, true}) {
                std::vector<std::string> arguments = input;
                if (compiled) {
                    arguments.insert(arguments.begin(), "--compiled");
                }
                arguments.insert(arguments.end(), {"program.8xp", "ASM"});
                const std::string label = std::string(source) + " " + testing::PrintToString(arguments);
                const tool_run run = run_tool(folder.path(), arguments);
                ASSERT_EQ(run.exit_status, 0) << label;
                EXPECT_EQ(run.errors, with_header ? header_note : "") << label;
                const std::string body = compiled ? "\xBB\x6D" + code : token_prefix + upper_hex(code);
                const std::vector<std::string> faults =
                    check_program_file(folder.file("program.8xp"), {name_field_for("ASM"), body});
                EXPECT_TRUE(faults.empty()) << label << testing::PrintToString(faults);
                // --decode gives back the code that was assembled, header left out.
                const tool_run decoded = run_tool(folder.path(), {"--decode", "program.8xp", "code.bin"});
                EXPECT_EQ(decoded.exit_status, 0) << label << decoded.errors;
                EXPECT_EQ(read_file(folder.file("code.bin")), code) << label;
                std::remove(folder.file("code.bin").c_str());
            }
        }
    }
}

}  // namespace
