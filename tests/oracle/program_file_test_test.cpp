// --test and --decode on program files that another producer wrote (the
// link software's file library) and on damaged copies of a sound one, each
// judged by what the built tool prints, its status and the files it leaves.
#include "expected_program_file.h"
#include "labelled_case.h"
#include "library_written_files.h"
#include "scratch_files.h"
#include "tool_runner.h"
#include "upper_hex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// _ClrLCDFull, then ret: a program that shows nothing and returns.
const std::string machine_code("\xEF\x40\x45\xC9", 4);
const std::string uncompiled_body = std::string("\xBB\x6C\x3F", 3) + upper_hex(machine_code);
const std::string compiled_body = std::string("\xBB\x6D", 2) + machine_code;
// Disp "HI
const std::string basic_body("\xDE\x2A\x48\x49", 4);

struct producer_case : labelled_case {
    const char* file;
    library_model model;
    std::vector<library_variable> variables;
    int status;
    std::string output;      // what --test prints on standard output
    std::string errors;      // and on standard error
    std::string code;        // what --decode writes; empty where it writes nothing
};

std::vector<producer_case> producer_cases()
{
    const std::string hello_warning =
        "lower.8xp: warning: byte 60: program name 'hello' holds the lower-case letter 'h': the calculator's "
        "menus cannot reach the program; a name has 1 to 8 characters, A-Z, 0-9 and [ (theta), and starts "
        "with a letter or [\n";
    return {
        {{"uncompiled_protected"}, "prot.8xp", library_model::ti83_plus,
         {{"HELLO", 0x06, false, program_data(uncompiled_body)}}, 0,
         "prot.8xp: HELLO, uncompiled assembly program, 4 bytes of machine code, in RAM, protected\n", "",
         machine_code},
        {{"uncompiled_not_protected"}, "open.8xp", library_model::ti83_plus,
         {{"OPEN", 0x05, false, program_data(uncompiled_body)}}, 0,
         "open.8xp: OPEN, uncompiled assembly program, 4 bytes of machine code, in RAM, not protected\n", "",
         machine_code},
        {{"compiled"}, "comp.8xp", library_model::ti83_plus, {{"COMP", 0x06, false, program_data(compiled_body)}},
         0, "comp.8xp: COMP, compiled assembly program, 4 bytes of machine code, in RAM, protected\n", "", machine_code},
        {{"compiled_for_ion"}, "ion.8xp", library_model::ti83_plus,
         {{"ION", 0x06, false, program_data(std::string("\xBB\x6D\xC9\x30\x02\xC9", 6))}}, 0,
         "ion.8xp: ION, compiled assembly program for Ion, 4 bytes of machine code, in RAM, protected\n", "",
         std::string("\xC9\x30\x02\xC9", 4)},
        {{"ti_basic"}, "basic.8xp", library_model::ti83_plus, {{"BASIC", 0x05, false, program_data(basic_body)}},
         0, "basic.8xp: BASIC, TI-BASIC program, 4 bytes, in RAM, not protected\n", "", ""},
        {{"archived"}, "arch.8xp", library_model::ti83_plus, {{"ARCH", 0x06, true, program_data(compiled_body)}},
         0, "arch.8xp: ARCH, compiled assembly program, 4 bytes of machine code, archived, protected\n", "",
         machine_code},
        {{"lower_case_name"}, "lower.8xp", library_model::ti83_plus,
         {{"hello", 0x06, false, program_data(uncompiled_body)}}, 7,
         "lower.8xp: hello, uncompiled assembly program, 4 bytes of machine code, in RAM, protected\n",
         hello_warning, machine_code},
        {{"ce_program"}, "ce.8xp", library_model::ti84_plus_ce,
         {{"CE", 0x06, false, program_data(std::string("\xEF\x7B\xC9", 3))}}, 7,
         "ce.8xp: CE, TI-84 Plus CE assembly program, 1 bytes of machine code, in RAM, protected\n",
         "ce.8xp: warning: byte 74: the program starts with EF 7B, as a TI-84 Plus CE program does: it runs on "
         "the TI-84 Plus CE only, not on the TI-83 Plus or the TI-84 Plus\n",
         "\xC9"},
        {{"ti83_file"}, "old.83p", library_model::ti83, {{"OLD", 0x05, false, program_data(basic_body)}}, 8,
         "old.83p: a file of the TI-83 (**TI83**), not of the TI-83 Plus\n",
         "old.83p: warning: the file starts with **TI83**, as a file of the TI-83 does, not with **TI83F*: the "
         "TI-83 Plus cannot take it; assemble the program again for the TI-83 Plus\n",
         ""},
        {{"application_variable"}, "data.8xv", library_model::ti83_plus,
         {{"DATA", 0x15, false, program_data("ABC")}}, 8,
         "data.8xv: DATA, an application variable of 5 bytes, in RAM\n",
         "data.8xv: warning: byte 59: the variable's type is 15h, an application variable, not a program (05h, "
         "or 06h for a protected one): the file holds no program\n",
         ""},
    };
}

class other_producers : public testing::TestWithParam<producer_case> {};

TEST_P(other_producers, are_tested_and_decoded)
{
    const producer_case& c = GetParam();
    scratch_folder folder;
    ASSERT_EQ(write_with_library(folder.file(c.file), c.model, c.variables), "");

    const tool_run test = run_tool(folder.path(), {"--test", c.file});
    EXPECT_EQ(test.exit_status, c.status);
    EXPECT_EQ(test.output, as_printed(c.output));
    EXPECT_EQ(test.errors, as_printed(c.errors));

    // --decode shows the same findings, and writes the code wherever the
    // file holds machine code that nothing puts in doubt.
    const tool_run decode = run_tool(folder.path(), {"-d", c.file, "code.bin"});
    if (c.code.empty()) {
        EXPECT_EQ(decode.exit_status, 8);
        EXPECT_FALSE(file_exists(folder.file("code.bin")));
        return;
    }
    EXPECT_EQ(decode.exit_status, 0);
    EXPECT_EQ(decode.output, "");
    EXPECT_EQ(decode.errors, test.errors);
    EXPECT_EQ(read_file(folder.file("code.bin")), c.code);
}

INSTANTIATE_TEST_SUITE_P(program_files, other_producers, testing::ValuesIn(producer_cases()),
                         named_by_label{});

// The sum of the data section, as the checksum keeps it.
unsigned data_section_sum(const std::string& file)
{
    unsigned sum = 0;
    for (std::size_t i = 55; i + 2 < file.size(); ++i) {
        sum += static_cast<unsigned char>(file[i]);
    }
    return sum & 0xFFFFu;
}

// A fault inside the data section comes with its checksum made right, so
// that each file has one fault only.
std::string with_checksum(std::string file)
{
    const unsigned sum = data_section_sum(file);
    file[file.size() - 2] = static_cast<char>(sum & 0xFF);
    file[file.size() - 1] = static_cast<char>(sum >> 8);
    return file;
}

std::string hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

const std::string sound_file = expected_program_file("HELLO", uncompiled_body);

struct damage_case : labelled_case {
    std::function<std::string()> damaged;
    int test_status;
    int decode_status;
    std::string finding;  // what --test says on standard error
};

std::string changed(std::size_t offset, int by)
{
    std::string file = sound_file;
    file[offset] = static_cast<char>(static_cast<unsigned char>(file[offset]) + by);
    return file;
}

const std::string write_again = "write it again with the tool that made it\n";

std::vector<damage_case> damage_cases()
{
    std::string wrong_sum = sound_file;
    wrong_sum[85] = static_cast<char>(wrong_sum[85] ^ 0x5A);
    const std::string stored = hex4(static_cast<unsigned char>(wrong_sum[85]) |
                                    (static_cast<unsigned>(static_cast<unsigned char>(wrong_sum[86])) << 8));
    return {
        {{"checksum"}, [wrong_sum] { return wrong_sum; }, 7, 7,
         "bad.8xp: warning: byte 85: the checksum is " + stored + "h, but the data section adds up to " +
             hex4(data_section_sum(sound_file)) +
             "h: the file was changed after it was written, and link software refuses it; " + write_again},
        {{"data_section_length"}, [] { return changed(53, 1); }, 7, 7,
         "bad.8xp: warning: byte 53: the data section's length is 31 bytes, but its variables take 30: link "
         "software refuses the file; " + write_again},
        {{"variable_header_length"}, [] { return with_checksum(changed(55, -1)); }, 7, 7,
         "bad.8xp: warning: byte 55: the variable header's length is 12, where a TI-83 Plus variable's is 13: "
         "link software refuses the file; " + write_again},
        {{"first_data_length"}, [] { return with_checksum(changed(57, 1)); }, 7, 7,
         "bad.8xp: warning: byte 70: the variable's data length is given as 14 and here again as 13: the two "
         "must agree, and link software refuses the file; " + write_again},
        {{"second_data_length"}, [] { return with_checksum(changed(70, 1)); }, 7, 7,
         "bad.8xp: warning: byte 70: the variable's data length is given as 13 and here again as 14: the two "
         "must agree, and link software refuses the file; " + write_again},
        {{"program_length"}, [] { return with_checksum(changed(72, 1)); }, 7, 7,
         "bad.8xp: warning: byte 72: the program's length is 12 bytes, but the variable's data length, 13, "
         "leaves it 11: the calculator would take a program of the wrong size; " + write_again},
        {{"cut_short"}, [] { return sound_file.substr(0, 80); }, 7, 7,
         "bad.8xp: warning: the file is cut short: its lengths ask for 87 bytes, and it has 80; copy it again "
         "from where it came\n"},
        {{"bytes_after_the_checksum"}, [] { return sound_file + std::string(3, '\0'); }, 7, 7,
         "bad.8xp: warning: byte 87: 3 bytes follow the checksum, which ends a program file: link software may "
         "refuse the file; remove them\n"},
        {{"signature"}, [] { return "x" + sound_file.substr(1); }, 8, 8,
         "bad.8xp: warning: the file does not start with **TI83F*, as every TI-83 Plus file does: it is no "
         "calculator file; give a program file (.8xp)\n"},
        {{"odd_digit_count"},
         [] { return expected_program_file("HELLO", uncompiled_body.substr(0, uncompiled_body.size() - 1)); }, 7,
         8,
         "bad.8xp: warning: byte 83: the program holds an odd number of digits, 7: its last byte has one digit "
         "only, which the calculator cannot run; add the digit that is missing\n"},
        {{"not_a_hexadecimal_digit"}, [] { return with_checksum(changed(80, 'G' - '0')); }, 7, 8,
         "bad.8xp: warning: byte 80: the program's digits hold 47h, which is no hexadecimal digit: after "
         "AsmPrgm an uncompiled program holds only 0-9, A-F and newlines, or the calculator cannot run it\n"},
        {{"wrong_type"}, [] { return with_checksum(changed(59, 1)); }, 8, 8,
         "bad.8xp: warning: byte 59: the variable's type is 07h, a picture, not a program (05h, or 06h for a "
         "protected one): the file holds no program\n"},
    };
}

class damaged_files : public testing::TestWithParam<damage_case> {};

TEST_P(damaged_files, get_their_finding_and_no_decoded_file)
{
    const damage_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("bad.8xp"), c.damaged());

    const tool_run test = run_tool(folder.path(), {"--test", "bad.8xp"});
    EXPECT_EQ(test.exit_status, c.test_status);
    EXPECT_EQ(test.output.substr(0, 9), "bad.8xp: ");
    EXPECT_EQ(test.errors, as_printed(c.finding));

    const tool_run decode = run_tool(folder.path(), {"--decode", "bad.8xp", "code.bin"});
    EXPECT_EQ(decode.exit_status, c.decode_status);
    EXPECT_EQ(decode.output, "");
    EXPECT_EQ(decode.errors.substr(0, c.finding.size()), as_printed(c.finding));
    EXPECT_FALSE(file_exists(folder.file("code.bin")));
}

INSTANTIATE_TEST_SUITE_P(program_files, damaged_files, testing::ValuesIn(damage_cases()), named_by_label{});

TEST(damaged_files, the_sound_one_has_no_finding)
{
    scratch_folder folder;
    write_file(folder.file("good.8xp"), sound_file);
    const tool_run test = run_tool(folder.path(), {"--test", "good.8xp"});
    EXPECT_EQ(test.exit_status, 0);
    EXPECT_EQ(test.output,
              as_printed("good.8xp: HELLO, uncompiled assembly program, 4 bytes of machine code, in RAM, protected\n"));
    EXPECT_EQ(test.errors, "");
}

}  // namespace
