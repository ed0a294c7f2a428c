/*
 * Keeps paths and temporary names within their fixed buffers, and closes an abandoned output while
 * leaving the removal of its file to the caller.
 */
#include "file_access_shared.h"

#include <cstring>

namespace {

// The longest name a folder entry may have on the usual file systems: a long
// output name is cut short in its temporary file's name to stay within it.
constexpr std::size_t name_limit = 255;
constexpr char temporary_tag[] = ".vez3k-partial-";
constexpr std::size_t tag_length = sizeof temporary_tag - 1;
constexpr std::size_t unique_length = 6;
constexpr char unique_digits[] = "0123456789abcdefghijklmnopqrstuv";

}  // namespace

bool copy_path(char (&to)[file_path_capacity], const char* from)
{
    const std::size_t length = std::strlen(from);
    if (length >= file_path_capacity) {
        return false;
    }
    std::memcpy(to, from, length + 1);
    return true;
}

bool next_temporary_name(const char* final_path, std::size_t folder_length, unsigned long long& seed,
                         char (&path)[file_path_capacity])
{
    // 255 - 1 - 15 - 6 leaves 233 bytes for the output's own name: one of 240 bytes loses its last
    // 7.
    constexpr std::size_t room = name_limit - 1 - tag_length - unique_length;
    std::size_t name = std::strlen(final_path + folder_length);
    name = name < room ? name : room;
    // The 1 is the leading dot, and >= keeps a byte for the closing zero.
    if (folder_length + 1 + name + tag_length + unique_length >= file_path_capacity) {
        return false;
    }
    std::memcpy(path, final_path, folder_length);
    std::size_t at = folder_length;
    path[at++] = '.';
    std::memcpy(path + at, final_path + folder_length, name);
    at += name;
    std::memcpy(path + at, temporary_tag, tag_length);
    at += tag_length;
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    for (std::size_t i = 0; i < unique_length; ++i) {
        // Each digit takes five of the seed's top 30 bits, as the low bits of such a generator
        // repeat soonest.
        path[at++] = unique_digits[(seed >> (34 + 5 * i)) & 31];
    }
    path[at] = '\0';
    return true;
}

bool give_up_program_file(program_file& file)
{
    if (!file.pending) {
        return false;
    }
    file.pending = false;
    // The stream is already null when finishing failed after closing it; pending is still set
    // then, so the caller learns there is a file to remove.
    if (file.stream != nullptr) {
        std::fclose(file.stream);
        file.stream = nullptr;
    }
    return file.ordinary;
}
