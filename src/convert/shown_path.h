// A path as the run's messages show it. Bytes that a terminal would obey
// (ESC and BEL sequences, a line feed that starts a forged line) are escaped
// as the name's warning escapes them, and so is anything that is no text, and
// every character that shows nothing or turns the text around it (Unicode's
// format characters, the line and paragraph separators, the bidirectional
// controls); other printable text, UTF-8 beyond ASCII included, is shown as
// it is. A path may be far longer than any message needs: past
// shown_path_most characters it loses its start, which is shown as "...", so
// that the file's own name is still there.
#ifndef VEZ3K_CONVERT_SHOWN_PATH_H
#define VEZ3K_CONVERT_SHOWN_PATH_H

#include <cstddef>

constexpr std::size_t shown_path_most = 1024;

// Writes the shown path and a terminating zero into out, which has space for
// shown_path_most + 1 characters; returns the length written.
std::size_t show_path(const char* path, char* out);

#endif
