#include "shown_path.h"

#include "escaped_text.h"
#include "hex_digits.h"
#include "hidden_characters_table.h"

#include <cstring>

namespace {

constexpr char left_out[] = "...";
constexpr std::size_t left_out_length = sizeof left_out - 1;

// One piece of the path: how many of its bytes, and the text they show as.
struct shown_piece {
    std::size_t bytes;
    std::size_t length;
    char text[escaped_byte_length + 1];
};

// The characters that show nothing or turn the text around them (Unicode's
// format characters, the zero-width spaces and joiners, the byte-order mark,
// the direction marks, embeddings, overrides and isolates among them) and the
// line and paragraph separators: a path holding one would read as another, so
// they are escaped as control bytes are. The table is made from the Unicode
// data by scripts/hidden_characters.py.
bool passes_for_another(unsigned long code)
{
    std::size_t low = 0;
    std::size_t high = sizeof hidden_character_ranges / sizeof hidden_character_ranges[0];
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (code > hidden_character_ranges[middle].last) {
            low = middle + 1;
        } else if (code < hidden_character_ranges[middle].first) {
            high = middle;
        } else {
            return true;
        }
    }
    return false;
}

// The length of the UTF-8 character that bytes start with, or 0 when they
// start with none: a lead byte and the continuation bytes it calls for, in
// the shortest form, neither a surrogate nor past U+10FFFF, and no C1
// control, which some terminals obey as ESC sequences.
std::size_t utf8_character_length(const unsigned char* bytes, std::size_t left)
{
    const unsigned char lead = bytes[0];
    std::size_t length = 0;
    unsigned long code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (left < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0u) != 0x80u) {
            return 0;
        }
        code = (code << 6) | (bytes[i] & 0x3Fu);
    }
    constexpr unsigned long shortest[] = {0, 0, 0xA0, 0x800, 0x10000};
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code >= shortest[length] && code <= 0x10FFFF && !surrogate && !passes_for_another(code) ? length
                                                                                                   : 0;
}

// Printable ASCII as it is, the backslash and the quote too, since paths
// hold them (a Windows path is full of backslashes); a UTF-8 character as
// its bytes; any other byte escaped.
shown_piece next_piece(const unsigned char* path, std::size_t left)
{
    shown_piece piece{};
    if (is_text(path[0])) {
        piece.bytes = piece.length = 1;
        piece.text[0] = static_cast<char>(path[0]);
        return piece;
    }
    const std::size_t character = utf8_character_length(path, left);
    if (character > 0) {
        piece.bytes = piece.length = character;
        std::memcpy(piece.text, path, character);
        return piece;
    }
    piece.bytes = 1;
    piece.length = escape_bytes(path, 1, piece.text);
    return piece;
}

}  // namespace

std::size_t show_path(const char* path, char* out)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(path);
    const std::size_t length = std::strlen(path);
    std::size_t shown = 0;
    for (std::size_t i = 0; i < length;) {
        const shown_piece piece = next_piece(bytes + i, length - i);
        shown += piece.length;
        i += piece.bytes;
    }
    // Too long: leave out whole pieces from the start until the rest fits.
    std::size_t from = 0;
    std::size_t written = 0;
    if (shown > shown_path_most) {
        std::memcpy(out, left_out, left_out_length);
        written = left_out_length;
        while (shown > shown_path_most - left_out_length) {
            const shown_piece piece = next_piece(bytes + from, length - from);
            shown -= piece.length;
            from += piece.bytes;
        }
    }
    for (std::size_t i = from; i < length;) {
        const shown_piece piece = next_piece(bytes + i, length - i);
        std::memcpy(out + written, piece.text, piece.length);
        written += piece.length;
        i += piece.bytes;
    }
    out[written] = '\0';
    return written;
}
