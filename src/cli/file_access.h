// Opening and closing the object file and the program file, one small layer
// per platform, so that the run sequence knows nothing of file systems.
#ifndef VEZ3K_CLI_FILE_ACCESS_H
#define VEZ3K_CLI_FILE_ACCESS_H

#include "content_digest.h"

#include <cstddef>
#include <cstdio>

// Which file an open stream is, so that the output can never be the input
// under another name or through a hard link.
struct file_identity {
    unsigned long long device;
    unsigned long long number;
};

// Room for the output's path and for its temporary file's beside it.
constexpr std::size_t file_path_capacity = 4096;

// The object file, open for reading. Closed at the latest when it goes out
// of scope, whichever way the run ends.
struct object_file {
    std::FILE* stream = nullptr;
    file_identity identity{};

    object_file() = default;
    object_file(const object_file&) = delete;
    object_file& operator=(const object_file&) = delete;
    ~object_file();
};

// The program file being written. An ordinary file is written as a new file
// beside the old one and takes its place only when complete, so that the old
// one is kept whatever fails. Devices and pipes, files with other hard links,
// and files in a folder that takes no new file are written in place.
// Discarded when it goes out of scope unfinished.
struct program_file {
    std::FILE* stream = nullptr;
    bool replacing = false;                 // written to a temporary file, renamed over final_path
    bool ordinary = false;                  // an ordinary file, which may be removed if it fails
    bool pending = false;                   // opened, and neither finished nor discarded
    file_identity identity{};               // of the file written, so that nothing else is removed
    char path[file_path_capacity]{};        // the file written: the temporary file, or the output
    char final_path[file_path_capacity]{};  // where a replacement goes; a link's target, not the link

    program_file() = default;
    program_file(const program_file&) = delete;
    program_file& operator=(const program_file&) = delete;
    ~program_file();
};

// False when the path cannot be opened for reading, or names a directory.
bool open_object_file(const char* path, object_file& file);
void close_object_file(object_file& file);

// Opens the output for writing. False when that fails, and when the output
// is the object file itself, or holds just the bytes read from it (the input
// under a name that does not show it), or is the tool's own standard output
// or standard error: such a file is left as it was.
bool open_program_file(const char* path, const object_file& input, const content_digest& input_contents,
                       program_file& file);
// Closes the output and puts a replacement in place of the old file. False
// when anything written did not reach the file or it could not take its
// place; discard it then.
bool finish_program_file(program_file& file);
// Closes an unfinished output and removes what was written of it: the
// temporary file, or an ordinary file written in place. A device or a pipe
// is never removed, and nothing is removed that is no longer the file written.
void discard_program_file(program_file& file);

#endif
