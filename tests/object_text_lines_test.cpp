#include "convert/object_text_lines.h"
#include "convert/object_reader.h"

#include "memory_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using span = std::pair<unsigned long long, unsigned long long>;

// Lines first, first + 1, ... of the text, read in blocks of the given size.
std::vector<span> lines_of(const std::string& text, unsigned long long first, std::size_t room,
                           std::size_t block_size = std::string::npos)
{
    memory_source input(text, std::string::npos, block_size);
    std::vector<text_line> found(room);
    found.resize(find_text_lines(input, first, found.data(), room));
    std::vector<span> spans;
    for (const text_line& line : found) {
        spans.push_back({line.start, line.length});
    }
    return spans;
}

TEST(object_text_lines, each_line_end_ends_a_line_and_a_last_one_starts_none)
{
    const struct {
        const char* label;
        std::string text;
        std::vector<span> lines;
    } cases[] = {
        {"empty", "", {{0, 0}}},
        {"no line end", ":00", {{0, 3}}},
        {"line feed at the end", ":00\n", {{0, 3}}},
        {"carriage return at the end", ":00\r", {{0, 3}}},
        {"CR LF at the end", ":00\r\n", {{0, 3}}},
        {"each kind", "a\r\nbb\nc\rd", {{0, 1}, {3, 2}, {6, 1}, {8, 1}}},
        {"empty lines", "\n\r\r\n\r", {{0, 0}, {1, 0}, {2, 0}, {4, 0}}},
        {"LF CR is two line ends", "a\n\rb", {{0, 1}, {2, 0}, {3, 1}}},
    };
    for (const auto& c : cases) {
        for (const std::size_t block_size : {std::size_t{1}, std::size_t{2}, std::string::npos}) {
            EXPECT_EQ(lines_of(c.text, 1, 8, block_size), c.lines) << c.label << ", blocks of " << block_size;
        }
    }
    // From a later line, only as many as asked for, and none past the end.
    EXPECT_EQ(lines_of("a\nb\nc\nd\n", 2, 2), (std::vector<span>{{2, 1}, {4, 1}}));
    EXPECT_EQ(lines_of("a\nb\n", 3, 2), std::vector<span>{});
}

// The lines that the warnings name are the lines found by that number, with
// every kind of line end before them: a front end shows the right line.
TEST(object_text_lines, are_the_lines_the_warnings_name)
{
    const std::vector<std::string> lines = {":01000000C936", ":0G",           ":01000100C935", ":0G1",
                                            ":0H22",         ":01000200C934", ":0K",           ":00000001FF"};
    const char* const line_ends[] = {"\r\n", "\n", "\r\n", "\r", "\n", "\r\n", "\n", ""};
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i] + line_ends[i];
    }
    memory_source input(text);
    object_text_check check;
    program_body body;
    read_object_text(input, body, &check);
    object_text_findings findings{};
    check.report(findings);

    std::vector<unsigned long long> named;
    for (std::size_t i = 0; i < findings.count; ++i) {
        if (findings.found[i].line != 0) {
            named.push_back(findings.found[i].line);
        }
    }
    ASSERT_GE(named.size(), 4u);
    for (const unsigned long long number : named) {
        const std::vector<span> found = lines_of(text, number, 1);
        ASSERT_EQ(found.size(), 1u) << number;
        EXPECT_EQ(text.substr(found[0].first, found[0].second), lines[number - 1]) << number;
    }
    // The lines with a character that is no digit are among them.
    for (const unsigned long long number : {2ull, 5ull, 7ull}) {
        EXPECT_NE(std::find(named.begin(), named.end(), number), named.end()) << number;
    }
}

}  // namespace
