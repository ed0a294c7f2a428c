// A path as the run's messages show it: a byte that is not printable ASCII
// as a C escape, so that a path never moves the cursor or rings. A path may
// be far longer than any message needs: past shown_path_most characters it
// loses its start, which is shown as "...", so that the file's own name is
// still there.
#ifndef VEZ3K_CONVERT_SHOWN_PATH_H
#define VEZ3K_CONVERT_SHOWN_PATH_H

#include <cstddef>

constexpr std::size_t shown_path_most = 1024;

// Writes the shown path and a terminating zero into out, which has room for
// shown_path_most + 1 characters; returns the length written.
std::size_t show_path(const char* path, char* out);

#endif
