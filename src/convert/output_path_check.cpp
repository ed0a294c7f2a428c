/*
 * Tells by the last characters of a path, in any mix of case, whether it names a program file or a
 * machine code file.
 */
#include "output_path_check.h"

#include <cstring>

namespace {

constexpr char program_file_ending[] = ".8xp";
constexpr char machine_code_ending[] = ".bin";

char lower_case(char character)
{
    // Changes A to Z only, whatever the locale; other bytes pass through as they are.
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

// Whether the path ends in the ending, given in lower case, in any case.
bool has_ending(const char* path, const char* wanted)
{
    const std::size_t ending_length = std::strlen(wanted);
    const std::size_t length = std::strlen(path);
    // Without this test the subtraction below would wrap. A path that is nothing but the ending
    // passes.
    if (length < ending_length) {
        return false;
    }
    // For "GAME.8XP", 8 characters with an ending of 4, the comparison starts at the fifth, the
    // dot.
    const char* ending = path + length - ending_length;
    for (std::size_t i = 0; i < ending_length; ++i) {
        if (lower_case(ending[i]) != wanted[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool has_program_file_ending(const char* path)
{
    return has_ending(path, program_file_ending);
}

bool has_machine_code_ending(const char* path)
{
    return has_ending(path, machine_code_ending);
}
