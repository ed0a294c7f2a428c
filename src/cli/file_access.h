// Opening the object file and writing the program file, so that the run
// sequence knows nothing of file systems. What is decided is decided here
// and in file_access.cpp, once; file_system.h is the layer per platform.
#ifndef VEZ3K_CLI_FILE_ACCESS_H
#define VEZ3K_CLI_FILE_ACCESS_H

#include "content_digest.h"
#include "convert/byte_stream.h"
#include "convert/program_writer.h"
#include "file_system.h"

#include <cstddef>

// The object file, open for reading. Closed at the latest when it goes out
// of scope, whichever way the run ends.
struct object_file {
    native_file file = no_native_file;
    file_identity identity{};

    object_file() = default;
    object_file(const object_file&) = delete;
    object_file& operator=(const object_file&) = delete;
    ~object_file();
};

// Fails for a path that cannot be opened for reading, and for a directory.
file_failure open_object_file(const char* path, object_file& file);
void close_object_file(object_file& file);

// The program file, held in memory while it is written and handed to the
// file system in one piece by finish(). An ordinary file is written as a new
// file beside the old one, which takes on the old one's owner, mode and
// extended attributes and then its place: whatever fails, the old one is
// kept. Devices and pipes, files with other hard links, and files in a folder
// that takes no new file are written in place. Discarded when it goes out of
// scope unfinished.
class program_file {
public:
    program_file() = default;
    program_file(const program_file&) = delete;
    program_file& operator=(const program_file&) = delete;
    ~program_file() { discard(); }

    // Fails, and changes nothing, when the output cannot be written, when it
    // is the object file itself or holds just the bytes read from it (the
    // input under a name that does not show it), when it is the tool's own
    // standard output or standard error, and when it is a symbolic link to
    // nothing.
    file_failure open(const char* path, const object_file& input, const content_digest& input_contents);
    // What the writer writes into.
    byte_sink& stream() { return contents_; }
    // Writes the file out and puts it in place: 0, or an errno value. The old
    // output is then as it was, unless the write into it in place broke off.
    int finish();
    // Gives up an unfinished file and removes what was written of it. A
    // device or a pipe is never removed, nor a name that no longer names the
    // file written.
    void discard();

private:
    // The file's bytes until finish(), as many as the largest program file.
    class held_bytes final : public byte_sink {
    public:
        bool put_bytes(const unsigned char* bytes, std::size_t count) override;
        const unsigned char* bytes() const { return bytes_; }
        std::size_t size() const { return size_; }
        bool intact() const { return intact_; }

    private:
        unsigned char bytes_[largest_program_file_size];
        std::size_t size_ = 0;
        bool intact_ = true;
    };

    // How the output is being written: not at all, as a replacement made beside
    // it, into the file itself, or into a device or a pipe.
    enum class route : unsigned char { closed, replacing, in_place, device };

    file_failure choose_route();
    file_failure open_replacement(const file_facts* old);
    file_failure open_where_it_is(route chosen);
    int write_replacement();
    int write_where_it_is();
    void discard_replacement();

    held_bytes contents_;
    route route_ = route::closed;
    native_file file_ = no_native_file;
    bool written_into_ = false;             // bytes have reached the file written in place
    file_place place_;                      // where the output is
    file_facts old_;                        // what it was
    file_facts written_;                    // the file written: the replacement, or the output
    char temporary_[file_path_capacity]{};  // the replacement's name beside the output
};

#endif
