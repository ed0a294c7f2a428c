#include "shown_path.h"

#include "escaped_text.h"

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

// A byte that moves the cursor, rings or starts a terminal's sequence is
// escaped. Backslashes and quotes stay as they are: on Windows a backslash
// separates the folders, and an editor must find the file a warning names.
shown_piece next_piece(const unsigned char* path)
{
    shown_piece piece{1, 1, {static_cast<char>(path[0])}};
    if (path[0] < 0x20 || path[0] > 0x7E) {
        piece.length = escape_bytes(path, 1, piece.text);
    }
    return piece;
}

}  // namespace

std::size_t show_path(const char* path, char* out)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(path);
    const std::size_t length = std::strlen(path);
    std::size_t shown = 0;
    for (std::size_t i = 0; i < length;) {
        const shown_piece piece = next_piece(bytes + i);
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
            const shown_piece piece = next_piece(bytes + from);
            shown -= piece.length;
            from += piece.bytes;
        }
    }
    for (std::size_t i = from; i < length;) {
        const shown_piece piece = next_piece(bytes + i);
        std::memcpy(out + written, piece.text, piece.length);
        written += piece.length;
        i += piece.bytes;
    }
    out[written] = '\0';
    return written;
}
