/*
 * Tells whether a path ends in .8xp in any letter case, by comparing its last four characters one
 * by one.
 */
#include "output_path_check.h"

#include <cstring>

namespace {

constexpr char program_file_ending[] = ".8xp";

char lower_case(char character)
{
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

}  // namespace

bool has_program_file_ending(const char* path)
{
    const std::size_t ending_length = sizeof program_file_ending - 1;
    const std::size_t length = std::strlen(path);
    // Without this test, a path such as "a" would make ending point ahead of its first character.
    if (length < ending_length) {
        return false;
    }
    const char* ending = path + length - ending_length;
    for (std::size_t i = 0; i < ending_length; ++i) {
        if (lower_case(ending[i]) != program_file_ending[i]) {
            return false;
        }
    }
    return true;
}
