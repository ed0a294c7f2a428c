// Object texts made here from seeded random data, converted by the built tool
// and read back by the link software's file library.
#include "expected_program_file.h"
#include "labelled_case.h"
#include "object_records.h"
#include "program_file_check.h"
#include "program_file_layout.h"
#include "scratch_files.h"
#include "tool_runner.h"
#include "tool_texts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct object_case : labelled_case {
    std::string object_text;
    std::string name_argument;
    int expected_status;
    std::string expected_body;  // only when the status is 0
};

std::string random_bytes(std::mt19937& random, std::size_t count)
{
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes += static_cast<char>(byte(random));
    }
    return bytes;
}

void add_seeded_cases(unsigned seed, std::vector<object_case>& cases)
{
    std::mt19937 random(seed);
    const std::string tag = "_seed_" + std::to_string(seed);
    std::uniform_int_distribution<std::size_t> code_size(1, 3000);
    std::uniform_int_distribution<std::size_t> record_size(1, 32);

    const std::string code = random_bytes(random, code_size(random));
    std::vector<std::size_t> mixed;
    for (int i = 0; i < 7; ++i) {
        mixed.push_back(record_size(random));
    }
    const std::string body = token_prefix + upper_hex(code);
    cases.push_back({"well_formed" + tag, object_text(code, mixed, "\r\n"), "MIXED", 0, body});
    cases.push_back({"short_lines" + tag, object_text(code, {1}, "\r\n"), "SHORT", 0, body});
    cases.push_back({"long_lines" + tag, object_text(code, {255}, "\r\n"), "LONG", 0, body});

    // A line feed alone ends a line as CR LF does.
    const std::string small_code = code.substr(0, 1500);
    cases.push_back({"lf_only_lines" + tag, object_text(small_code, mixed, "\n"), "LF", 0,
                     token_prefix + upper_hex(small_code)});

    // Records of no data between the others add nothing.
    std::string with_empty;
    for (std::size_t at = 0; at < small_code.size(); at += 16) {
        with_empty += record(0x9D95 + static_cast<unsigned>(at), 0, small_code.substr(at, 16), "\r\n");
        with_empty += record(0, 0, "", "\r\n");
    }
    cases.push_back({"empty_records" + tag, with_empty + end_record + "\r\n", "EMPTY", 0,
                     token_prefix + upper_hex(small_code)});

    // The largest body: 11,998 machine-code bytes spelled out, a record of a
    // single character (well-formed records only add pairs) and an end record
    // without its line end, whose digits are taken back all the same. What
    // counts is what the body keeps, so one more character in the short
    // record is one too many.
    const std::string most = random_bytes(random, (body_capacity - 3 - 1) / 2);
    const std::string full = object_text(most, mixed, "\r\n");
    const std::string before_end = full.substr(0, full.size() - end_record.size() - 2);
    cases.push_back({"body_of_24000_bytes" + tag, before_end + ":01000000A12\r\n" + end_record, "FULL", 0,
                     token_prefix + upper_hex(most) + "A"});
    cases.push_back(
        {"one_character_too_many" + tag, before_end + ":01000000AB12\r\n" + end_record, "OVER", 4, ""});

    std::uniform_int_distribution<int> high(0x80, 0xFF);
    std::string name;
    for (int i = 0; i < 8; ++i) {
        name += static_cast<char>(high(random));
    }
    cases.push_back({"name_bytes_above_0x7f" + tag, object_text(code.substr(0, 100), mixed, "\r\n"), name, 0,
                     token_prefix + upper_hex(code.substr(0, 100))});
}

std::vector<object_case> object_cases()
{
    std::vector<object_case> cases = {
        // An empty first record takes back the token prefix's last two bytes,
        // and a second one the first.
        {"body_of_0_bytes", ":00000000\r\n:00000000\r\n", "ZERO", 0, ""},
        {"body_of_1_byte", ":00000000\r\n", "ONE", 0, token_prefix.substr(0, 1)},
        // An input that holds no program writes none.
        {"no_program_from_an_empty_file", "", "EMPTY", 8, ""},
        {"no_program_from_the_end_record", end_record + "\r\n", "END", 8, ""},
        {"name_of_mixed_bytes", record(0x9D95, 0, "\xC9", "\r\n") + end_record + "\r\n", "\x7F\x80\xE9 a", 0,
         token_prefix + "C9"},
    };
    for (const unsigned seed : {1u, 2u, 2024u}) {
        add_seeded_cases(seed, cases);
    }
    return cases;
}

class generated_objects : public testing::TestWithParam<object_case> {};

TEST_P(generated_objects, convert_to_files_the_file_library_reads_back)
{
    const object_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.obj"), c.object_text);
    const tool_run run = run_tool(folder.path(), {"in.obj", "out.8xp", c.name_argument});
    ASSERT_EQ(run.exit_status, c.expected_status);
    if (c.expected_status != 0) {
        EXPECT_FALSE(file_exists(folder.file("out.8xp")));
        return;
    }
    const std::vector<std::string> faults =
        check_program_file(folder.file("out.8xp"), {name_field_for(c.name_argument), c.expected_body});
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

INSTANTIATE_TEST_SUITE_P(read_back, generated_objects, testing::ValuesIn(object_cases()), named_by_label{});

}  // namespace
