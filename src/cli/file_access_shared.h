// What the platform file layers share: the name of the temporary file that a
// replaced output is written to, beside it, the fixed-size path copies, and
// the closing of an output that is given up.
#ifndef VEZ3K_CLI_FILE_ACCESS_SHARED_H
#define VEZ3K_CLI_FILE_ACCESS_SHARED_H

#include "file_access.h"

#include <cstddef>

// How often the layers try another name when one is taken.
constexpr int temporary_name_attempts = 100;

// False when the path does not fit.
bool copy_path(char (&to)[file_path_capacity], const char* from);

// Writes into path the next name to try for the temporary file of
// final_path, whose folder part (with its separator) is folder_length long:
// ".NAME.vez3k-partial-XXXXXX" in the same folder, so that its name shows
// what it is and listings pass it by. seed moves on with every call; start
// it from something that differs between runs. False when the name cannot
// be made within the path buffer.
bool next_temporary_name(const char* final_path, std::size_t folder_length, unsigned long long& seed,
                         char (&path)[file_path_capacity]);

// Closes the stream of an output neither finished nor discarded yet, and
// marks it discarded. True when it was an ordinary file, whose written part
// the layer is then to remove.
bool give_up_program_file(program_file& file);

#endif
