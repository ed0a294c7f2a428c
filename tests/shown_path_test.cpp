// Paths as messages show them: text as it is, whatever a terminal would obey
// escaped, and a path too long for a message cut at its start.
#include "convert/shown_path.h"
#include "convert/hidden_characters_table.h"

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

// GoogleTest finds this by argument-dependent lookup and prints the label for a failed case, where
// it would otherwise dump the struct's bytes.
void PrintTo(const path_case& c, std::ostream* out)
{
    *out << c.label;
}

// The buffer has room for the longest shown path and its closing zero. The returned length must
// match the text up to that zero.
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
        // Every other format character too: the Arabic letter mark, the
        // byte-order mark, the word joiner and the invisible operators, the
        // Mongolian vowel separator, the soft hyphen, the deprecated format
        // characters, a tag, an Egyptian hieroglyph format control.
        path_case{"other_format_characters",
                  "\xD8\x9C \xEF\xBB\xBF \xE2\x81\xA0\xE2\x81\xA4 \xE1\xA0\x8E \xC2\xAD \xE2\x81\xAA"
                  "\xE2\x81\xAF \xF3\xA0\x81\x81 \xF0\x93\x90\xBF",
                  "\\xD8\\x9C \\xEF\\xBB\\xBF \\xE2\\x81\\xA0\\xE2\\x81\\xA4 \\xE1\\xA0\\x8E \\xC2\\xAD "
                  "\\xE2\\x81\\xAA\\xE2\\x81\\xAF \\xF3\\xA0\\x81\\x81 \\xF0\\x93\\x90\\xBF"},
        // A hair space, a hyphen, a narrow no-break space, the unassigned
        // U+2065 between the invisible operators and the isolates, a
        // superscript zero, a Mongolian variation selector, the object
        // replacement character.
        path_case{"neighbours_of_those_as_given",
                  "\xE2\x80\x8A\xE2\x80\x90\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xB0\xE1\xA0\x8F\xEF\xBF\xBC",
                  "\xE2\x80\x8A\xE2\x80\x90\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xB0\xE1\xA0\x8F\xEF\xBF\xBC"},
        path_case{"bytes_that_are_no_utf8", "\xE9t\xE9 \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xE2\x82",
                  "\\xE9t\\xE9 \\xC0\\xAF \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80 \\xE2\\x82"},
        path_case{"longest_shown_whole", std::string(1024, 'a'), std::string(1024, 'a')},
        path_case{"one_more_loses_its_start", "b" + std::string(1024, 'a'), "..." + std::string(1021, 'a')},
        // What is cut is whole characters and whole escapes, never a part.
        path_case{"cut_between_characters", repeated("\xC3\xA9", 600), "..." + repeated("\xC3\xA9", 510)},
        path_case{"cut_between_escapes", repeated("\x1B", 300), "..." + repeated("\\x1B", 255)}),
    named_by_label{});

// The character as UTF-8.
std::string utf8(unsigned long code)
{
    if (code < 0x800) {
        return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
    }
    if (code < 0x10000) {
        return {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                static_cast<char>(0x80 | (code & 0x3F))};
    }
    return {static_cast<char>(0xF0 | (code >> 18)), static_cast<char>(0x80 | ((code >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((code >> 6) & 0x3F)), static_cast<char>(0x80 | (code & 0x3F))};
}

bool in_the_table(unsigned long code)
{
    for (const hidden_character_range& range : hidden_character_ranges) {
        if (code >= range.first && code <= range.last) {
            return true;
        }
    }
    return false;
}

// Each range of the table made from the Unicode data is escaped from its
// first character to its last, and the characters just outside it are shown
// as they are, unless another range holds them: the lookup misses none.
TEST(shown_paths_hidden_characters, every_range_of_the_table_escaped_to_its_ends)
{
    EXPECT_STREQ(hidden_characters_unicode_version, "15.0.0");
    for (const hidden_character_range& range : hidden_character_ranges) {
        for (const unsigned long code :
             {range.first, range.last, range.first + (range.last - range.first) / 2}) {
            const std::string shown = shown_of("a" + utf8(code));
            EXPECT_EQ(shown.substr(0, 3), "a\\x") << std::hex << code;
        }
        for (const unsigned long code : {range.first - 1, range.last + 1}) {
            const bool utf8_text = code >= 0xA0 && (code < 0xD800 || code > 0xDFFF);
            if (utf8_text && !in_the_table(code)) {
                EXPECT_EQ(shown_of("a" + utf8(code)), "a" + utf8(code)) << std::hex << code;
            }
        }
    }
}

}  // namespace
