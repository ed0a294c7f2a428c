// --listing of a program file, told by its signature: the example's .8xp
// lists as its object text does, from a file, standard input and a compiled
// program alike; a file whose code --decode refuses gives --decode's status
// and words, and lists nothing.
#include "expected_program_file.h"
#include "labelled_case.h"
#include "listing_lines.h"
#include "scratch_files.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::string example(const std::string& name)
{
    return read_file(std::string(VEZ3K_EXAMPLES_PATH) + "/" + name);
}

TEST(listing_program_files, list_as_the_object_text_they_were_written_from)
{
    scratch_folder folder;
    write_file(folder.file("hello.obj"), example("hello.obj"));
    write_file(folder.file("hello.8xp"), example("hello.8xp"));
    const tool_run from_text = run_tool(folder.path(), {"-l", "hello.obj"});
    ASSERT_EQ(from_text.exit_status, 0);
    ASSERT_EQ(from_text.errors, "");
    ASSERT_EQ(read_listing_lines(without_carriage_returns(from_text.output)).faults.size(), 0u);

    ASSERT_EQ(run_tool(folder.path(), {"-q", "--compiled", "hello.obj", "compiled.8xp", "HELLO"}).exit_status,
              0);
    tool_options piped;
    piped.input = example("hello.8xp");
    struct {
        const char* label;
        std::vector<std::string> arguments;
        tool_options options;
    } const runs[] = {
        {"uncompiled", {"--listing", "hello.8xp"}, {}},
        {"compiled", {"-l", "compiled.8xp"}, {}},
        {"standard_input", {"-l", "-"}, piped},
        // The signature tells a program file whatever --binary says.
        {"under_binary", {"--binary", "-l", "hello.8xp"}, {}},
    };
    for (const auto& r : runs) {
        const tool_run run = run_tool(folder.path(), r.arguments, r.options);
        EXPECT_EQ(run.exit_status, 0) << r.label;
        EXPECT_EQ(run.output, from_text.output) << r.label;
        EXPECT_EQ(run.errors, "") << r.label;
    }
}

std::string hello_file()
{
    return example("hello.8xp");
}

// A fault inside the data section comes with its checksum made right, so
// that each file has the one fault it is made for.
std::string with_checksum(std::string file)
{
    unsigned sum = 0;
    for (std::size_t i = 55; i + 2 < file.size(); ++i) {
        sum += static_cast<unsigned char>(file[i]);
    }
    file[file.size() - 2] = static_cast<char>(sum & 0xFF);
    file[file.size() - 1] = static_cast<char>((sum >> 8) & 0xFF);
    return file;
}

struct refused_case : labelled_case {
    std::function<std::string()> file;
    std::vector<std::string> options;  // before the file, for both runs
    int status;                        // what --decode and --listing end with
};

class listing_as_decode : public testing::TestWithParam<refused_case> {};

// --decode and --listing of the same file: the same status and the same
// lines on standard error; a listing where the code was decoded, of that
// code, and none where it was not.
TEST_P(listing_as_decode, ends_as_decode_does)
{
    const refused_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.8xp"), c.file());
    std::vector<std::string> decode_arguments = c.options;
    decode_arguments.insert(decode_arguments.end(), {"--decode", "in.8xp", "code.bin"});
    std::vector<std::string> list_arguments = c.options;
    list_arguments.insert(list_arguments.end(), {"--listing", "in.8xp"});
    const tool_run decoded = run_tool(folder.path(), decode_arguments);
    const tool_run listed = run_tool(folder.path(), list_arguments);
    EXPECT_EQ(decoded.exit_status, c.status);
    EXPECT_EQ(listed.exit_status, c.status);
    EXPECT_EQ(listed.errors, decoded.errors);
    if (c.status != 0) {
        EXPECT_NE(listed.errors, "");
        EXPECT_EQ(listed.output, "");
        EXPECT_FALSE(file_exists(folder.file("code.bin")));
        return;
    }
    const read_listing read = read_listing_lines(without_carriage_returns(listed.output));
    EXPECT_TRUE(read.faults.empty()) << testing::PrintToString(read.faults);
    EXPECT_EQ(read.machine_code, read_file(folder.file("code.bin")));
}

// _ClrLCDFull, then ret, as an uncompiled program's digits.
const std::string clear_digits = std::string("\xBB\x6C", 2) + "EF4045C9";

INSTANTIATE_TEST_SUITE_P(
    listing, listing_as_decode,
    testing::Values(
        // Found, yet the code is as it was written: listed with the warning.
        refused_case{
            {"name_in_lower_case"}, [] { return expected_program_file("hello", clear_digits); }, {}, 0},
        refused_case{{"strict_refuses_a_finding"},
                     [] { return expected_program_file("hello", clear_digits); },
                     {"--strict"},
                     7},
        refused_case{{"checksum_off"},
                     [] {
                         std::string file = hello_file();
                         file[file.size() - 1] = static_cast<char>(file[file.size() - 1] ^ 1);
                         return file;
                     },
                     {},
                     7},
        refused_case{{"cut_short"}, [] { return hello_file().substr(0, 80); }, {}, 7},
        refused_case{{"odd_digit"},
                     [] { return expected_program_file("HELLO", std::string("\xBB\x6C", 2) + "EF4G45C9"); },
                     {},
                     8},
        // Disp "HI": tokens, not machine code.
        refused_case{{"ti_basic"},
                     [] { return expected_program_file("HI", std::string("\xDE\x2AHI\x2A", 5)); },
                     {},
                     8},
        refused_case{{"another_models_file"},
                     [] { return with_checksum("**TI83**" + hello_file().substr(8)); },
                     {},
                     8}),
    named_by_label{});

}  // namespace
