// The file system beneath file_access.cpp: a few calls per platform that look
// and act, and decide nothing. Errors are errno values on every platform: the
// Windows layer gives its own codes those meanings.
#ifndef VEZ3K_CLI_FILE_SYSTEM_H
#define VEZ3K_CLI_FILE_SYSTEM_H

#include "convert/file_failure.h"

#include <cstddef>
#include <cstdint>

// Which file an open file is, so that the output can never be the input
// under another name or through a hard link.
struct file_identity {
    unsigned long long device;
    unsigned long long number;
};

// The device of a file that has no identity to compare (a pipe or a device,
// on Windows): no other file is the same.
constexpr unsigned long long unknown_device = ~0ull;

// Whether two identities name one file: the one compare of identities, on
// every platform. A file without an identity is the same as no other.
inline bool same_identity(const file_identity& a, const file_identity& b)
{
    return a.device != unknown_device && a.device == b.device && a.number == b.number;
}

// Room for a path, and for a temporary file's name beside the output.
constexpr std::size_t file_path_capacity = 4096;

// A file the layer has open: a descriptor, or a handle.
using native_file = std::intptr_t;
constexpr native_file no_native_file = -1;

// Where the output is: a folder held open where the platform can, and a name
// in it. Without a folder, name is the path as the system is to take it.
struct file_place {
    native_file folder = no_native_file;
    char name[file_path_capacity]{};
    std::size_t last_component = 0;  // where the file's own name starts in name
    // Only following the path leads to the file (a link into /proc, to a pipe
    // or to a file since removed, a link re-pointed while it was followed):
    // no name in a folder is known to be it.
    bool only_by_following = false;
    // The folder as the user can find it, to name a file beside the output:
    // the path's folder part, or the folder the links led to, ending in a
    // separator; empty for the working folder, and where name holds its
    // folder itself. Set by find_output (clear_place), as the name is.
    char shown_folder[file_path_capacity];
};

// Makes place name nothing yet, field by field: clearing its long buffers
// whole, twice in a run, would cost more than the rest of the file layer.
inline void clear_place(file_place& place)
{
    place.folder = no_native_file;
    place.name[0] = '\0';
    place.last_component = 0;
    place.only_by_following = false;
    place.shown_folder[0] = '\0';
}

// What a folder's own flags let be done with the names in it: an
// append-only folder takes new names but lets none be removed or replaced,
// an immutable one takes none. unknown where the file system does not say.
enum class folder_flags : unsigned char { ordinary, append_only, immutable, unknown };

enum class file_kind : unsigned char { missing, regular, directory, block_device, other };

// Whether a file carries extended attributes (ACLs among them) that a new
// file would have to take on.
enum class attribute_state : unsigned char { none, some, unknown };

// What a file is, before anything is changed.
struct file_facts {
    file_kind kind = file_kind::missing;
    file_identity identity{};
    unsigned long long size = 0;
    unsigned long long link_count = 0;
    file_problem own_stream = file_problem::none;  // is_standard_output or is_standard_error
    int not_writable = 0;                          // why it may not be written, 0 when it may
    unsigned int mode = 0;                         // permission bits, set-ID bits included
    unsigned long long owner = 0;
    unsigned long long group = 0;
    attribute_state attributes = attribute_state::none;
    // When its bytes last changed, in nanoseconds: a file put at the name
    // since may have been given the old one's number.
    unsigned long long modified = 0;
};

// Whether a file is still the one those facts describe: the same file, its
// length and its bytes unchanged.
inline bool still_as_found(const file_facts& found, const file_facts& now)
{
    return same_identity(found.identity, now.identity) && found.size == now.size &&
           found.modified == now.modified;
}

// Who the tool runs as: the owner and group a new file gets.
struct runner_ids {
    unsigned long long user = 0;
    unsigned long long group = 0;
};

// The object file: the open file, what it is, and which file.
file_failure open_for_reading(const char* path, native_file& file, file_kind& kind, file_identity& identity);
// The same for standard input: a file of its own on it, which may be closed
// while standard input stays open.
file_failure open_standard_input(native_file& file, file_kind& kind, file_identity& identity);
// Up to count bytes, as many as there are: how many, 0 at the end, or -1
// when reading failed, with errno saying why.
long long read_some(native_file file, unsigned char* bytes, std::size_t count);
int close_file(native_file file);

// What read_contents hands a file's bytes to, a block at a time, in order.
class contents_reader {
public:
    // False once it has read as much as it needs: the reading stops there.
    virtual bool take(const unsigned char* bytes, std::size_t count) = 0;

protected:
    ~contents_reader() = default;
};

// How much of a file could be read: whole also when the reader stopped it.
enum class contents_read : unsigned char { whole, not_opened, cut_short };

// Whether an attribute the new file could not be given may stay behind.
using attribute_judge = bool (*)(const char* name);

// The calls the output is looked at and written with, one platform's or a
// test's stand-in. They decide nothing: file_access.cpp does.
class file_system {
public:
    virtual runner_ids runner() = 0;
    // Makes ready for writing the output: a file grown past the limit set on
    // the process is then a write that fails, reported like any other.
    virtual void get_ready_to_write() = 0;

    // Finds where path leads, following symbolic links to the file they
    // name, so that a link as the output stays a link, and what is there now
    // (all but its attributes). A link to nothing is refused.
    virtual file_failure find_output(const char* path, file_place& place, file_facts& facts) = 0;
    virtual void release_place(file_place& place) = 0;
    virtual attribute_state attributes_of(const file_place& place) = 0;
    // The output's folder's own flags (chattr +a, +i).
    virtual folder_flags flags_of_folder(const file_place& place) = 0;
    virtual contents_read read_contents(const file_place& place, const file_identity& expected,
                                        contents_reader& reader) = 0;

    // Creates name beside the output, exclusively, with this mode, so that no
    // other file is ever written or removed under it: EEXIST when the name is
    // taken. created tells what the new file is, its attributes included.
    virtual file_failure create_beside(const file_place& place, const char* name, unsigned int mode,
                                       native_file& file, file_facts& created) = 0;
    // Opens the output itself for writing, changing nothing yet, and holds it
    // against every other run that would write it in place until it is
    // closed; it must still be the file that old describes. now is what it is
    // once held.
    virtual file_failure open_in_place(const file_place& place, const file_facts& old, native_file& file,
                                       file_facts& now) = 0;

    // Each returns 0, or an errno value. A reservation that fails leaves the
    // file at its old length; EOPNOTSUPP where the file system reserves no
    // room; EFBIG beyond the file size limit set on the process.
    virtual int reserve_length(native_file file, unsigned long long old_length,
                               unsigned long long length) = 0;
    virtual int write_at(native_file file, unsigned long long offset, const unsigned char* bytes,
                         std::size_t count) = 0;
    virtual int cut_to_length(native_file file, unsigned long long length) = 0;
    virtual int close(native_file file) = 0;
    // Gives the file this group, and this owner unless owner is null.
    virtual int set_owner(native_file file, const unsigned long long* owner, unsigned long long group) = 0;
    // Makes the file's extended attributes those of the output's: false when
    // one could not be copied that judge does not let go.
    virtual bool copy_attributes(const file_place& place, native_file file,
                                 attribute_judge may_stay_behind) = 0;
    virtual int set_mode(native_file file, unsigned int mode) = 0;

    // Puts the file name, beside the output, in the output's place: where
    // old is null only if nothing has come there meanwhile, and otherwise
    // only over the file still as old describes it. changed_while_written
    // when that no longer holds; the output is then as it was.
    virtual file_failure put_in_place(const file_place& place, const char* name, const file_facts* old) = 0;
    // Removes name beside the output while it still is the file of that
    // identity: 0 when it is gone or another file has taken the name, or
    // the errno value of the removal that failed, the file still there.
    virtual int remove_if_still(const file_place& place, const char* name, const file_identity& identity) = 0;
    // Holds the signals that end the tool from outside (an interrupt, a
    // termination, a hang-up), or lets them go: one that comes while they
    // are held ends the tool once they are let go.
    virtual void hold_ending_signals(bool held) = 0;

    // Where a run starts in the temporary names: different in every run.
    virtual unsigned long long temporary_name_seed() = 0;

protected:
    ~file_system() = default;
};

// The file system of the platform the tool is built for.
file_system& platform_file_system();

#endif
