// --test and --decode on damaged copies of a sound program file, one fault
// each: the finding, the status, and no decoded file.
#include "expected_program_file.h"
#include "labelled_case.h"
#include "scratch_files.h"
#include "tool_runner.h"
#include "upper_hex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// _ClrLCDFull, then ret.
const std::string machine_code("\xEF\x40\x45\xC9", 4);
// Three prefix bytes, then two digits for each byte of code: EF 40 45 C9 becomes "EF4045C9", so
// the body is 3 + 8 = 11 bytes. The offsets and lengths in the damage cases below rest on this
// size.
const std::string uncompiled_body = std::string("\xBB\x6C\x3F", 3) + upper_hex(machine_code);

// The sum of the data section, as the checksum keeps it.
unsigned data_section_sum(const std::string& file)
{
    unsigned sum = 0;
    // Starts at the variable header and stops before the last two bytes, which are the checksum
    // itself: in the 87-byte sound file it adds bytes 55 to 84. The bound is written i + 2 because
    // size() - 2 would wrap round for a file of fewer than two bytes.
    for (std::size_t i = 55; i + 2 < file.size(); ++i) {
        // Where char is signed, a byte such as BBh would be negative and lower the sum without
        // this cast.
        sum += static_cast<unsigned char>(file[i]);
    }
    return sum & 0xFFFFu;
}

// A fault inside the data section comes with its checksum made right, so
// that each file has one fault only.
std::string with_checksum(std::string file)
{
    const unsigned sum = data_section_sum(file);
    // Low byte first, as the file keeps its words. The sum is already cut to 16 bits, so the shift
    // below leaves a single byte. The two bytes replaced here are not part of the sum, so their
    // old value does not matter.
    file[file.size() - 2] = static_cast<char>(sum & 0xFF);
    file[file.size() - 1] = static_cast<char>(sum >> 8);
    return file;
}

// Pads with zeros to four capital digits, so 1C8h becomes "01C8", as the checksum finding shows
// its values. Both callers pass at most FFFFh, which fits the buffer with its closing zero.
std::string hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// The 11-byte body and the 76 bytes around it make 87 bytes: the body lies at 74 to 84, the
// checksum at 85 and 86. Keep this below uncompiled_body: strings of one source file that are
// built at run time are built in the order they are defined.
const std::string sound_file = expected_program_file("HELLO", uncompiled_body);

// One damaged file and what both options make of it. The file comes from a function, which the
// test calls when it writes bad.8xp. The two statuses are kept apart because a file can have a
// finding under --test and yet, as with an odd digit, give --decode no code to write.
struct damage_case : labelled_case {
    std::function<std::string()> damaged;
    int test_status;
    int decode_status;
    std::string finding;  // what --test says on standard error
};

// Works on a copy, so sound_file stays whole for the other cases, and leaves the checksum as it
// was. A change at offset 55 or later therefore needs with_checksum around it, or the file would
// have two faults.
std::string changed(std::size_t offset, int by)
{
    std::string file = sound_file;
    file[offset] = static_cast<char>(static_cast<unsigned char>(file[offset]) + by);
    return file;
}

const std::string write_again = "write it again with the tool that made it\n";

// Each finding is the full text expected, so a reworded message in the tool has to be changed here
// too. The damage at bytes 0 and 53 lies before the data section and needs no new checksum; the
// odd digit count gets a file built afresh, with lengths that match its shorter body.
std::vector<damage_case> damage_cases()
{
    std::string wrong_sum = sound_file;
    // Flips bits in the low byte of the checksum. An exclusive or with a value other than zero
    // changes the byte whatever it held, so the case stays a fault even if the sound file's sum
    // changes.
    wrong_sum[85] = static_cast<char>(wrong_sum[85] ^ 0x5A);
    // Puts the stored checksum together from its two bytes, low byte first, since the finding
    // names both the stored value and the true sum. The casts keep a byte above 7Fh from spreading
    // its sign over the high half.
    const std::string stored = hex4(static_cast<unsigned char>(wrong_sum[85]) |
                                    (static_cast<unsigned>(static_cast<unsigned char>(wrong_sum[86])) << 8));
    // The numbers in the findings follow from the 11-byte body: the variable's data length is 11 +
    // 2 = 13 and the data section takes 11 + 19 = 30. Raising byte 72 thus gives 12 against 11. A
    // mismatch of the two data lengths is reported at byte 70, whichever of them was changed. Byte
    // 80 is the digit '0' of "EF4045C9", and adding 'G' - '0' turns it into 47h.
    return {
        {{"checksum"},
         [wrong_sum] { return wrong_sum; },
         7,
         7,
         "bad.8xp: warning: byte 85: the checksum is " + stored + "h, but the data section adds up to " +
             hex4(data_section_sum(sound_file)) +
             "h: the file was changed after it was written, and link software refuses it; " + write_again},
        {{"data_section_length"},
         [] { return changed(53, 1); },
         7,
         7,
         "bad.8xp: warning: byte 53: the data section's length is 31 bytes, but its variables take 30: link "
         "software refuses the file; " +
             write_again},
        {{"variable_header_length"},
         [] { return with_checksum(changed(55, -1)); },
         7,
         7,
         "bad.8xp: warning: byte 55: the variable header's length is 12, where a TI-83 Plus variable's is "
         "13: "
         "link software refuses the file; " +
             write_again},
        {{"first_data_length"},
         [] { return with_checksum(changed(57, 1)); },
         7,
         7,
         "bad.8xp: warning: byte 70: the variable's data length is given as 14 and here again as 13: the two "
         "must agree, and link software refuses the file; " +
             write_again},
        {{"second_data_length"},
         [] { return with_checksum(changed(70, 1)); },
         7,
         7,
         "bad.8xp: warning: byte 70: the variable's data length is given as 13 and here again as 14: the two "
         "must agree, and link software refuses the file; " +
             write_again},
        {{"program_length"},
         [] { return with_checksum(changed(72, 1)); },
         7,
         7,
         "bad.8xp: warning: byte 72: the program's length is 12 bytes, but the variable's data length, 13, "
         "leaves it 11: the calculator would take a program of the wrong size; " +
             write_again},
        {{"cut_short"},
         [] { return sound_file.substr(0, 80); },
         7,
         7,
         "bad.8xp: warning: the file is cut short: its lengths ask for 87 bytes, and it has 80; copy it "
         "again "
         "from where it came\n"},
        {{"bytes_after_the_checksum"},
         [] { return sound_file + std::string(3, '\0'); },
         7,
         7,
         "bad.8xp: warning: byte 87: 3 bytes follow the checksum, which ends a program file: link software "
         "may "
         "refuse the file; remove them\n"},
        {{"one_byte_after_the_checksum"},
         [] { return sound_file + std::string(1, '\0'); },
         7,
         7,
         "bad.8xp: warning: byte 87: 1 byte follows the checksum, which ends a program file: link software "
         "may refuse the file; remove it\n"},
        {{"signature"},
         [] { return "x" + sound_file.substr(1); },
         8,
         8,
         "bad.8xp: warning: the file does not start with **TI83F*, as every TI-83 Plus file does: it is no "
         "calculator file; give a program file (.8xp)\n"},
        {{"odd_digit_count"},
         [] { return expected_program_file("HELLO", uncompiled_body.substr(0, uncompiled_body.size() - 1)); },
         7,
         8,
         "bad.8xp: warning: byte 83: the program holds an odd number of digits, 7: its last byte has one "
         "digit "
         "only, which the calculator cannot run; add the digit that is missing\n"},
        {{"not_a_hexadecimal_digit"},
         [] { return with_checksum(changed(80, 'G' - '0')); },
         7,
         8,
         "bad.8xp: warning: byte 80: the program's digits hold 47h, which is no hexadecimal digit: after "
         "AsmPrgm an uncompiled program holds only 0-9, A-F and newlines, or the calculator cannot run it\n"},
        {{"wrong_type"},
         [] { return with_checksum(changed(59, 1)); },
         8,
         8,
         "bad.8xp: warning: byte 59: the variable's type is 07h, a picture, not a program (05h, or 06h for a "
         "protected one): the file holds no program\n"},
    };
}

class damaged_files : public testing::TestWithParam<damage_case> {};

// Runs both options on the same damaged file in a folder of its own, so that the check for a
// missing code.bin cannot be upset by another case.
TEST_P(damaged_files, get_their_finding_and_no_decoded_file)
{
    const damage_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("bad.8xp"), c.damaged());

    const tool_run test = run_tool(folder.path(), {"--test", "bad.8xp"});
    EXPECT_EQ(test.exit_status, c.test_status);
    // Even a damaged file gets its line on standard output. Only its first nine characters, the
    // file name with colon and blank, are compared, as the rest differs from case to case.
    EXPECT_EQ(test.output.substr(0, 9), "bad.8xp: ");
    EXPECT_EQ(test.errors, as_printed(c.finding));

    const tool_run decode = run_tool(folder.path(), {"--decode", "bad.8xp", "code.bin"});
    EXPECT_EQ(decode.exit_status, c.decode_status);
    EXPECT_EQ(decode.output, "");
    // The same finding first, then the line that says why nothing was written.
    const std::string finding = as_printed(c.finding);
    // Only the start is compared, because --decode adds a line of its own after the finding, while
    // --test above must print the finding and nothing else.
    EXPECT_EQ(decode.errors.substr(0, finding.size()), finding);
    EXPECT_FALSE(file_exists(folder.file("code.bin")));
}

INSTANTIATE_TEST_SUITE_P(program_files, damaged_files, testing::ValuesIn(damage_cases()), named_by_label{});

// The counterpart of the cases above: without it, a tool that found fault with the undamaged file
// as well could go unnoticed. The 4 bytes of machine code are the 8 digits of the body, two to a
// byte.
TEST(damaged_files, the_sound_one_has_no_finding)
{
    scratch_folder folder;
    write_file(folder.file("good.8xp"), sound_file);
    const tool_run test = run_tool(folder.path(), {"--test", "good.8xp"});
    EXPECT_EQ(test.exit_status, 0);
    EXPECT_EQ(
        test.output,
        as_printed(
            "good.8xp: HELLO, uncompiled assembly program, 4 bytes of machine code, in RAM, protected\n"));
    EXPECT_EQ(test.errors, "");
}

// Several files: a line for each, and the highest status; a file that
// cannot be opened is status 2, as for the converter, and the rest are still
// tested.
TEST(testing_program_files, several_files_end_with_the_highest_status)
{
    scratch_folder folder;
    write_file(folder.file("good.8xp"), sound_file);
    // Type 06h becomes 07h, a picture, which alone gives status 8. The missing file gives 2 and
    // the good one 0, so the run must end with 8.
    write_file(folder.file("bad.8xp"), with_checksum(changed(59, 1)));
    const tool_run run = run_tool(folder.path(), {"-t", "good.8xp", "missing.8xp", "bad.8xp"});
    EXPECT_EQ(run.exit_status, 8);
    // The whole output is compared: the lines come in the order of the arguments, and the missing
    // file has none here, only its message on standard error. The picture's 13 bytes are the
    // variable's data length.
    EXPECT_EQ(run.output,
              as_printed("good.8xp: HELLO, uncompiled assembly program, 4 bytes of machine code, in RAM, "
                         "protected\nbad.8xp: HELLO, a picture of 13 bytes, in RAM\n"));
    EXPECT_NE(run.errors.find("vez3k: missing.8xp: "), std::string::npos) << run.errors;
    // The option stands between the two files here, so an operand before --test must count as a
    // file to test too. The highest of 0 and 2 is 2.
    const tool_run two = run_tool(folder.path(), {"good.8xp", "--test", "missing.8xp"});
    EXPECT_EQ(two.exit_status, 2);
}

// --decode refuses standard output and the input; what it writes is machine
// code, which replaces an earlier decoded program named .bin but no
// calculator file, so that vez3k --decode *.8xp keeps the second one.
TEST(decoding_program_files, writes_the_code_and_replaces_no_calculator_file)
{
    scratch_folder folder;
    write_file(folder.file("good.8xp"), sound_file);
    EXPECT_EQ(run_tool(folder.path(), {"--decode", "good.8xp", "-"}).exit_status, 3);
    const tool_run run = run_tool(folder.path(), {"--decode", "good.8xp", "code.bin"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output + run.errors, "");
    EXPECT_EQ(read_file(folder.file("code.bin")), machine_code);
    // With the input named as the output too, the run must be refused and the file left byte for
    // byte as it was.
    EXPECT_EQ(run_tool(folder.path(), {"--decode", "good.8xp", "good.8xp"}).exit_status, 3);
    EXPECT_EQ(read_file(folder.file("good.8xp")), sound_file);
    // Puts other bytes into code.bin first, so that the comparison below proves the second run
    // replaced them and did not just leave the earlier result in place.
    write_file(folder.file("code.bin"), "\x3E\x01");
    EXPECT_EQ(run_tool(folder.path(), {"--decode", "good.8xp", "code.bin"}).exit_status, 0);
    EXPECT_EQ(read_file(folder.file("code.bin")), machine_code);
    // A second sound program that is not the input: this refusal comes from what the output is,
    // not from its being the file that is read.
    const std::string other = expected_program_file("OTHER", uncompiled_body);
    write_file(folder.file("other.8xp"), other);
    const tool_run onto_a_program = run_tool(folder.path(), {"--decode", "good.8xp", "other.8xp"});
    EXPECT_EQ(onto_a_program.exit_status, 3);
    EXPECT_EQ(onto_a_program.errors,
              as_printed("vez3k: other.8xp: is a calculator file, which the machine code would replace: not "
                         "replaced; remove it first or name the output NAME.bin\n"));
    EXPECT_EQ(read_file(folder.file("other.8xp")), other);
    // A source file is no calculator file, yet it is kept as well, since its name does not end in
    // .bin. The message differs from the one above for that reason.
    write_file(folder.file("main.asm"), "\tret\n");
    const tool_run onto_a_source = run_tool(folder.path(), {"--decode", "good.8xp", "main.asm"});
    EXPECT_EQ(onto_a_source.exit_status, 3);
    EXPECT_EQ(onto_a_source.errors, as_printed("vez3k: main.asm: is not named as machine code: not replaced; "
                                               "remove it first or name the output NAME.bin\n"));
    EXPECT_EQ(read_file(folder.file("main.asm")), "\tret\n");
    // Under --strict a finding writes nothing.
    write_file(folder.file("lower.8xp"), expected_program_file("hello", uncompiled_body));
    const tool_run strict = run_tool(folder.path(), {"--strict", "--decode", "lower.8xp", "lower.bin"});
    EXPECT_EQ(strict.exit_status, 7);
    EXPECT_FALSE(file_exists(folder.file("lower.bin")));
    EXPECT_EQ(run_tool(folder.path(), {"--decode", "lower.8xp", "lower.bin"}).exit_status, 0);
    EXPECT_EQ(read_file(folder.file("lower.bin")), machine_code);
}

// A program larger than the TI-83 Plus RAM keeps, 24,771 bytes for a name
// of five characters, is a finding; the code is sound all the same, so it is
// decoded.
TEST(testing_program_files, finds_a_program_larger_than_the_ram_keeps)
{
    scratch_folder folder;
    // Two bytes are left for the BBh 6Dh prefix, which counts towards the program's size: 24,769 +
    // 2 = 24,771, exactly the limit. The file below has one more byte and is the smallest that
    // goes over.
    const std::string fits_code(24771 - 2, '\xC9');
    write_file(folder.file("fits.8xp"), expected_program_file("HELLO", "\xBB\x6D" + fits_code));
    const tool_run fits = run_tool(folder.path(), {"--test", "fits.8xp"});
    EXPECT_EQ(fits.output,
              as_printed("fits.8xp: HELLO, compiled assembly program, 24769 bytes of machine code, "
                         "in RAM, protected\n"));
    // Looks for a warning only and does not ask for empty standard error, so a message of another
    // kind would not fail the file at the limit.
    EXPECT_EQ(fits.errors.find("warning"), std::string::npos) << fits.errors;
    EXPECT_EQ(fits.exit_status, 0);

    write_file(folder.file("over.8xp"), expected_program_file("HELLO", "\xBB\x6D" + fits_code + "\xC9"));
    const tool_run over = run_tool(folder.path(), {"--test", "over.8xp"});
    EXPECT_EQ(over.exit_status, 7);
    EXPECT_NE(over.errors.find(
                  as_printed("over.8xp: warning: byte 72: the program is 24772 bytes, more than the 24771 "
                             "that the TI-83 Plus keeps of a program of this name in its RAM: the "
                             "calculator cannot take it; make the program smaller\n")),
              std::string::npos)
        << over.errors;
    const tool_run decoded = run_tool(folder.path(), {"--decode", "over.8xp", "over.bin"});
    EXPECT_EQ(decoded.exit_status, 0);
    EXPECT_EQ(read_file(folder.file("over.bin")), fits_code + "\xC9");
}

// A command line and the status it must end with: 1 for wrong usage, 2 for a file that cannot be
// opened.
struct usage_case : labelled_case {
    std::vector<std::string> arguments;
    int status;
};

class file_option_usage : public testing::TestWithParam<usage_case> {};

// good.8xp is there and sound, so a refusal of the cases that name it can only come from the
// arguments themselves.
TEST_P(file_option_usage, is_refused_before_any_file_is_read)
{
    scratch_folder folder;
    write_file(folder.file("good.8xp"), sound_file);
    const tool_run run = run_tool(folder.path(), GetParam().arguments);
    EXPECT_EQ(run.exit_status, GetParam().status);
    if (GetParam().status == 1) {
        const std::string hint = as_printed("Try 'vez3k --help' for more information.\n");
        // Must stop the test when the text is too short: the subtraction below would wrap round,
        // and substr throws for a start beyond the end.
        ASSERT_GE(run.errors.size(), hint.size());
        EXPECT_EQ(run.errors.substr(run.errors.size() - hint.size()), hint);
    }
    EXPECT_FALSE(file_exists(folder.file("out.bin")));
}

// The last case is the one that is not a usage error: after "--" the word -good.8xp is taken as a
// file name, and as no such file exists the status is 2. Read as an option, it would not get that
// far.
INSTANTIATE_TEST_SUITE_P(
    program_files, file_option_usage,
    testing::Values(usage_case{{"test_without_a_file"}, {"--test"}, 1},
                    usage_case{{"decode_without_output"}, {"--decode", "good.8xp"}, 1},
                    usage_case{{"decode_with_an_extra_operand"}, {"--decode", "good.8xp", "out.bin", "X"}, 1},
                    usage_case{{"both"}, {"--test", "--decode", "good.8xp", "out.bin"}, 1},
                    // A listing is a run of its own, whichever stands first.
                    usage_case{{"listing_beside_test"}, {"--test", "-l", "good.8xp"}, 1},
                    usage_case{
                        {"listing_beside_decode"}, {"--listing", "--decode", "good.8xp", "out.bin"}, 1},
                    usage_case{{"a_file_after_the_options_end"}, {"--test", "--", "-good.8xp"}, 2}),
    named_by_label{});

}  // namespace
