// Paths as messages show them: text as it is, whatever a terminal would obey
// escaped, and a path too long for a message cut at its start.
#include "convert/shown_path.h"

#include "labelled_case.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct path_case {
    const char* label;
    std::string path;
    std::string shown;
};

void PrintTo(const path_case& c, std::ostream* out)
{
    *out << c.label;
}

std::string shown_of(const std::string& path)
{
    char shown[shown_path_most + 1];
    const std::size_t length = show_path(path.c_str(), shown);
    EXPECT_EQ(length, std::string(shown).size());
    return shown;
}

class shown_paths : public testing::TestWithParam<path_case> {};

TEST_P(shown_paths, escape_what_a_terminal_would_obey)
{
    EXPECT_EQ(shown_of(GetParam().path), GetParam().shown);
}

std::string repeated(const std::string& piece, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    paths, shown_paths,
    testing::Values(
        path_case{"printable_as_given", "dir/it's a \"b\" file~.obj", "dir/it's a \"b\" file~.obj"},
        path_case{"windows_backslashes_as_given", "C:\\obj\\in.obj", "C:\\obj\\in.obj"},
        path_case{"utf8_text_as_given", "caf\xC3\xA9/\xD0\xA0\xD1\x80/\xE2\x82\xAC/\xF0\x9F\x98\x80.obj",
                  "caf\xC3\xA9/\xD0\xA0\xD1\x80/\xE2\x82\xAC/\xF0\x9F\x98\x80.obj"},
        path_case{"title_sequence_and_bell", "a\x1B]0;owned\x07.obj", "a\\x1B]0;owned\\x07.obj"},
        path_case{"line_feed_and_carriage_return", "a\nb\rc\td\x7F", "a\\nb\\rc\\td\\x7F"},
        path_case{"c1_control_in_utf8",
                  "a\xC2\x9B"
                  "2J",
                  "a\\xC2\\x9B2J"},
        // Characters that show nothing or turn the text around them: a path
        // holding one would read as another.
        path_case{"zero_width_and_direction_marks",
                  "b.8x\xE2\x80\x8Bp \xE2\x80\x8F \xE2\x80\xAE \xE2\x81\xA9",
                  "b.8x\\xE2\\x80\\x8Bp \\xE2\\x80\\x8F \\xE2\\x80\\xAE \\xE2\\x81\\xA9"},
        path_case{"line_and_paragraph_separators",
                  "a\xE2\x80\xA8"
                  "b\xE2\x80\xA9"
                  "c",
                  "a\\xE2\\x80\\xA8b\\xE2\\x80\\xA9c"},
        path_case{"neighbours_of_those_as_given",
                  "\xE2\x80\x8A\xE2\x80\x90\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
                  "\xE2\x80\x8A\xE2\x80\x90\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
        path_case{"bytes_that_are_no_utf8", "\xE9t\xE9 \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xE2\x82",
                  "\\xE9t\\xE9 \\xC0\\xAF \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80 \\xE2\\x82"},
        path_case{"longest_shown_whole", std::string(1024, 'a'), std::string(1024, 'a')},
        path_case{"one_more_loses_its_start", "b" + std::string(1024, 'a'), "..." + std::string(1021, 'a')},
        // What is cut is whole characters and whole escapes, never a part.
        path_case{"cut_between_characters", repeated("\xC3\xA9", 600), "..." + repeated("\xC3\xA9", 510)},
        path_case{"cut_between_escapes", repeated("\x1B", 300), "..." + repeated("\\x1B", 255)}),
    named_by_label{});

}  // namespace
