// --test and --decode on program files that another producer wrote (the
// link software's file library) and on damaged copies of a sound one, each
// judged by what the built tool prints, its status and the files it leaves.
#include "labelled_case.h"
#include "library_written_files.h"
#include "scratch_files.h"
#include "tool_runner.h"
#include "upper_hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// _ClrLCDFull, then ret: a program that shows nothing and returns.
const std::string machine_code("\xEF\x40\x45\xC9", 4);
// Three prefix bytes, then two hexadecimal characters for each byte of code: EF 40 45 C9 becomes
// EF4045C9, so the body has 11 bytes while --test still has to report 4 bytes of machine code.
const std::string uncompiled_body = std::string("\xBB\x6C\x3F", 3) + upper_hex(machine_code);
// Here the code follows its two-byte prefix as raw bytes, 6 in all, and the reported size is again
// 4.
const std::string compiled_body = std::string("\xBB\x6D", 2) + machine_code;
// Disp "HI
const std::string basic_body("\xDE\x2A\x48\x49", 4);

struct producer_case : labelled_case {
    const char* file;
    library_model model;
    std::vector<library_variable> variables;
    // The status of --test alone; what --decode must return follows from whether code is empty.
    int status;
    std::string output;  // what --test prints on standard output
    std::string errors;  // and on standard error
    std::string code;    // what --decode writes; empty where it writes nothing
};

// The cases cover the --test statuses 0, 7 and 8. Status 7 goes with a warning about a program
// whose code --decode still writes with status 0, as for the lower-case name and the CE program; 8
// goes with a file that holds no program for this calculator. The BASIC program shows that the two
// options can part: --test gives 0, but with no machine code to write --decode gives 8.
std::vector<producer_case> producer_cases()
{
    // Byte positions count from 0 in the file. The type byte is at 59 and the name at 60; its 8
    // bytes are followed by the version, a flag and a second size before the length word at 72.
    // That puts the first body byte at 74, where the CE case's warning points.
    const std::string hello_warning =
        "lower.8xp: warning: byte 60: program name 'hello' holds the lower-case letter 'h': the calculator's "
        "menus cannot reach the program; a name has 1 to 8 characters, A-Z, 0-9 and [ (theta), and starts "
        "with a letter or [\n";
    // For assembly programs the expected sizes leave out the length word and the prefix: EF 7B C9
    // counts as 1 byte. The application variable's size includes its length word, so
    // program_data("ABC") counts as 2 + 3 = 5.
    return {
        {{"uncompiled_protected"},
         "prot.8xp",
         library_model::ti83_plus,
         {{"HELLO", 0x06, false, program_data(uncompiled_body)}},
         0,
         "prot.8xp: HELLO, uncompiled assembly program, 4 bytes of machine code, in RAM, protected\n",
         "",
         machine_code},
        {{"uncompiled_not_protected"},
         "open.8xp",
         library_model::ti83_plus,
         {{"OPEN", 0x05, false, program_data(uncompiled_body)}},
         0,
         "open.8xp: OPEN, uncompiled assembly program, 4 bytes of machine code, in RAM, not protected\n",
         "",
         machine_code},
        {{"compiled"},
         "comp.8xp",
         library_model::ti83_plus,
         {{"COMP", 0x06, false, program_data(compiled_body)}},
         0,
         "comp.8xp: COMP, compiled assembly program, 4 bytes of machine code, in RAM, protected\n",
         "",
         machine_code},
        {{"compiled_for_ion"},
         "ion.8xp",
         library_model::ti83_plus,
         {{"ION", 0x06, false, program_data(std::string("\xBB\x6D\xC9\x30\x02\xC9", 6))}},
         0,
         "ion.8xp: ION, compiled assembly program for Ion, 4 bytes of machine code, in RAM, protected\n",
         "",
         std::string("\xC9\x30\x02\xC9", 4)},
        {{"ti_basic"},
         "basic.8xp",
         library_model::ti83_plus,
         {{"BASIC", 0x05, false, program_data(basic_body)}},
         0,
         "basic.8xp: BASIC, TI-BASIC program, 4 bytes, in RAM, not protected\n",
         "",
         ""},
        {{"archived"},
         "arch.8xp",
         library_model::ti83_plus,
         {{"ARCH", 0x06, true, program_data(compiled_body)}},
         0,
         "arch.8xp: ARCH, compiled assembly program, 4 bytes of machine code, archived, protected\n",
         "",
         machine_code},
        {{"lower_case_name"},
         "lower.8xp",
         library_model::ti83_plus,
         {{"hello", 0x06, false, program_data(uncompiled_body)}},
         7,
         "lower.8xp: hello, uncompiled assembly program, 4 bytes of machine code, in RAM, protected\n",
         hello_warning,
         machine_code},
        {{"ce_program"},
         "ce.8xp",
         library_model::ti84_plus_ce,
         {{"CE", 0x06, false, program_data(std::string("\xEF\x7B\xC9", 3))}},
         7,
         "ce.8xp: CE, TI-84 Plus CE assembly program, 1 byte of machine code, in RAM, protected\n",
         "ce.8xp: warning: byte 74: the program starts with EF 7B, as a TI-84 Plus CE program does: it runs "
         "on "
         "the TI-84 Plus CE only, not on the TI-83 Plus or the TI-84 Plus\n",
         "\xC9"},
        {{"ti83_file"},
         "old.83p",
         library_model::ti83,
         {{"OLD", 0x05, false, program_data(basic_body)}},
         8,
         "old.83p: a file of the TI-83 (**TI83**), not of the TI-83 Plus\n",
         "old.83p: warning: the file starts with **TI83**, as a file of the TI-83 does, not with **TI83F*: "
         "the "
         "TI-83 Plus cannot take it; assemble the program again for the TI-83 Plus\n",
         ""},
        {{"application_variable"},
         "data.8xv",
         library_model::ti83_plus,
         {{"DATA", 0x15, false, program_data("ABC")}},
         8,
         "data.8xv: DATA, an application variable of 5 bytes, in RAM\n",
         "data.8xv: warning: byte 59: the variable's type is 15h, an application variable, not a program "
         "(05h, "
         "or 06h for a protected one): the file holds no program\n",
         ""},
    };
}

class other_producers : public testing::TestWithParam<producer_case> {};

TEST_P(other_producers, are_tested_and_decoded)
{
    const producer_case& c = GetParam();
    scratch_folder folder;
    // Stops here if the library could not make the file; comparing with an empty string also puts
    // its message in the test's output.
    ASSERT_EQ(write_with_library(folder.file(c.file), c.model, c.variables), "");

    // Run with the bare file name, since the expected lines start with that name and not with a
    // full path.
    const tool_run test = run_tool(folder.path(), {"--test", c.file});
    EXPECT_EQ(test.exit_status, c.status);
    EXPECT_EQ(test.output, as_printed(c.output));
    EXPECT_EQ(test.errors, as_printed(c.errors));

    // --decode shows the same findings, and writes the code wherever the
    // file holds machine code that nothing puts in doubt.
    const tool_run decode = run_tool(folder.path(), {"-d", c.file, "code.bin"});
    // Taken by the BASIC program, the TI-83 file and the application variable: a refusal must
    // leave no output file behind.
    if (c.code.empty()) {
        EXPECT_EQ(decode.exit_status, 8);
        EXPECT_FALSE(file_exists(folder.file("code.bin")));
        return;
    }
    EXPECT_EQ(decode.exit_status, 0);
    // The description that --test prints must not appear here; only the warnings are shared.
    EXPECT_EQ(decode.output, "");
    EXPECT_EQ(decode.errors, test.errors);
    EXPECT_EQ(read_file(folder.file("code.bin")), c.code);
}

INSTANTIATE_TEST_SUITE_P(program_files, other_producers, testing::ValuesIn(producer_cases()),
                         named_by_label{});

}  // namespace
