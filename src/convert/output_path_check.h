// Link software knows a program file by its ending, .8xp in any case, and
// the file library of Debian's link software refuses a file without it.
#ifndef VEZ3K_CONVERT_OUTPUT_PATH_CHECK_H
#define VEZ3K_CONVERT_OUTPUT_PATH_CHECK_H

bool has_program_file_ending(const char* path);

// What --decode writes, machine code, goes by .bin, in any case, as the
// assemblers name the binaries they write.
bool has_machine_code_ending(const char* path);

#endif
