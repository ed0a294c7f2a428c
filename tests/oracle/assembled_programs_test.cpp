// Real Z80 programs, assembled by an outside assembler and turned into object
// text by an outside record converter, converted by the built tool and read
// back by the link software's file library.
#include "labelled_case.h"
#include "program_file_check.h"
#include "program_file_layout.h"
#include "scratch_files.h"
#include "start_program.h"
#include "tool_runner.h"
#include "tool_texts.h"
#include "upper_hex.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct assembled_case : labelled_case {
    const char* source;           // in tests/z80/, without .z80
    unsigned block_size;          // data bytes per record
    std::size_t least_code_size;  // what the program must at least assemble to
};

// The reader copies the data of every record, whatever its type: the
// converter must write data records and the end record only, with CR LF.
void expect_data_records_only(const std::string& object_text)
{
    std::istringstream lines(object_text);
    std::string line;
    std::vector<std::string> records;
    while (std::getline(lines, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r') << "a line without CR LF: " << line;
        records.push_back(line.substr(0, line.size() - 1));
    }
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), ":00000001FF");
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        EXPECT_EQ(records[i].substr(0, 1), ":") << records[i];
        EXPECT_EQ(records[i].substr(7, 2), "00") << "not a data record: " << records[i];
    }
}

class assembled_programs : public testing::TestWithParam<assembled_case> {};

TEST_P(assembled_programs, convert_to_the_hexadecimal_spelling_of_the_machine_code)
{
    const assembled_case& c = GetParam();
    scratch_folder folder;
    const std::string source = std::string(VEZ3K_Z80_SOURCES_PATH) + "/" + c.source + ".z80";
    const std::vector<std::string> assemble = {
        VEZ3K_Z80ASM_PATH, "-I", VEZ3K_Z80_SOURCES_PATH, "-i", source, "-o", "program.bin"};
    ASSERT_EQ(run_program(folder.path(), assemble), 0);
    const std::string machine_code = read_file(folder.file("program.bin"));
    ASSERT_GE(machine_code.size(), c.least_code_size);

    const std::vector<std::string> convert = {VEZ3K_SREC_CAT_PATH,
                                              "program.bin",
                                              "-binary",
                                              "-offset",
                                              "0x9D95",
                                              "-o",
                                              "program.obj",
                                              "-intel",
                                              "-address-length=2",
                                              "-line-termination=crlf",
                                              "-output-block-size",
                                              std::to_string(c.block_size)};
    ASSERT_EQ(run_program(folder.path(), convert), 0);
    expect_data_records_only(read_file(folder.file("program.obj")));

    const tool_run run = run_tool(folder.path(), {"program.obj", "program.8xp", "ASM"});
    ASSERT_EQ(run.exit_status, 0);
    // Real assembler output, in CR LF: nothing to warn about. The large
    // table lies past the 8,811 bytes that a program can run as code, which
    // a note points out; its code stays below them.
    EXPECT_EQ(run.errors, code_size_lines(machine_code.size()));
    const std::string written = read_file(folder.file("program.8xp"));
    ASSERT_GE(written.size(), bytes_around_body + 3);
    const std::string body = written.substr(body_offset, written.size() - bytes_around_body);
    EXPECT_EQ(body.substr(0, 3), token_prefix);
    EXPECT_EQ(body.substr(3), upper_hex(machine_code));

    const expected_program expected{std::string("ASM\0\0\0\0\0", 8), token_prefix + upper_hex(machine_code)};
    const std::vector<std::string> faults = check_program_file(folder.file("program.8xp"), expected);
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);

    // The assembler's own binary gives the very same file.
    const tool_run binary_run = run_tool(folder.path(), {"--binary", "program.bin", "binary.8xp", "ASM"});
    EXPECT_EQ(binary_run.exit_status, 0);
    EXPECT_EQ(binary_run.errors, run.errors);
    EXPECT_EQ(read_file(folder.file("binary.8xp")), written);

    // --decode gives back the assembler's binary, from the uncompiled
    // program and from the compiled one, and that binary the same files.
    const tool_run decoded = run_tool(folder.path(), {"--decode", "program.8xp", "decoded.bin"});
    EXPECT_EQ(decoded.exit_status, 0) << decoded.errors;
    EXPECT_EQ(read_file(folder.file("decoded.bin")), machine_code);
    ASSERT_EQ(run_tool(folder.path(), {"-q", "--compiled", "program.obj", "compiled.8xp", "ASM"}).exit_status,
              0);
    const tool_run decoded_compiled = run_tool(folder.path(), {"-d", "compiled.8xp", "compiled.bin"});
    EXPECT_EQ(decoded_compiled.exit_status, 0) << decoded_compiled.errors;
    EXPECT_EQ(read_file(folder.file("compiled.bin")), machine_code);
    ASSERT_EQ(run_tool(folder.path(), {"-q", "--binary", "--compiled", "compiled.bin", "again.8xp", "ASM"})
                  .exit_status,
              0);
    EXPECT_EQ(read_file(folder.file("again.8xp")), read_file(folder.file("compiled.8xp")));
}

std::vector<assembled_case> assembled_cases()
{
    std::vector<assembled_case> cases;
    // 11,986 bytes of machine code spell a body of 23,975 bytes, 25 short of
    // the most a program holds.
    const std::vector<std::pair<const char*, std::size_t>> programs = {
        {"return_at_once", 1}, {"hello_world", 30}, {"large_table", 11950}};
    for (const auto& program : programs) {
        for (const unsigned block_size : {1u, 16u, 32u, 255u}) {
            const std::string label =
                std::string(program.first) + "_in_records_of_" + std::to_string(block_size);
            cases.push_back({label, program.first, block_size, program.second});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(read_back, assembled_programs, testing::ValuesIn(assembled_cases()),
                         named_by_label{});

}  // namespace
