// Opening and closing the object file and the program file, one small layer
// per platform, so that the run sequence knows nothing of file systems.
#ifndef VEZ3K_CLI_FILE_ACCESS_H
#define VEZ3K_CLI_FILE_ACCESS_H

#include <cstdio>

// Which file an open stream is, so that the output can never be the input
// under another name or through a hard link.
struct file_identity {
    unsigned long long device;
    unsigned long long number;
};

struct object_file {
    std::FILE* stream;
    file_identity identity;
};

struct program_file {
    std::FILE* stream;
    bool ordinary;  // a regular file, not a device or a pipe
};

// False when the path cannot be opened for reading, or names a directory.
bool open_object_file(const char* path, object_file& file);
void close_object_file(object_file& file);

// Opens the output for writing, creating it or cutting it to zero length.
// False when that fails, and when the path names the object file itself,
// which is then left as it was.
bool open_program_file(const char* path, const object_file& input, program_file& file);
// False when anything written did not reach the file.
bool close_program_file(program_file& file);
// Removes the half-written output, when it is an ordinary file; call it on a
// closed program file.
void discard_program_file(const char* path, const program_file& file);

#endif
