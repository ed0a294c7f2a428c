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

// Whether two birth times may be one file's: 0 is none known.
inline bool same_birth(unsigned long long a, unsigned long long b)
{
    return a == 0 || b == 0 || a == b;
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
    // The file found, once held open (hold_output) until the place is
    // released: while it is held, no other file can be given its number.
    native_file held = no_native_file;
};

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
    // When it last changed, its bytes, its names, its mode, owner, group or
    // attributes, in nanoseconds since 1970: a time no program can set back.
    unsigned long long changed = 0;
    // When it was made, where the file system keeps that; 0 otherwise. No
    // program can set it: another file given this one's number later was
    // made later.
    unsigned long long born = 0;
};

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

// What became of a name the tool removes only while it still names its file.
struct removal {
    // gone: nothing is at the name any more.
    enum class outcome : unsigned char { removed, gone, another_file, not_looked_at, not_removed } what;
    int error;  // an errno value, for not_looked_at and not_removed
};

// Whether an attribute the new file could not be given may stay behind.
using attribute_judge = bool (*)(const char* name);

// The calls the output is looked at and written with, one platform's or a
// test's stand-in. They decide nothing: file_access.cpp does.
class file_system {
public:
    virtual runner_ids runner() = 0;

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

    // Each returns 0, or an errno value. A reservation makes room for the
    // length, and may make the file that long; one that fails leaves it at
    // its old length. EOPNOTSUPP where the file system reserves no room;
    // EFBIG beyond the file size limit set on the process.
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

    // Writes what the file holds through to its disk: a failure the close
    // would report shows here, while the file is still open.
    virtual int flush(native_file file) = 0;
    // How long the file is now.
    virtual int length_of(native_file file, unsigned long long& length) = 0;

    // Holds the output found open where the platform can, until the place is
    // released, so that no other file can be given its number meanwhile; now
    // is what is held.
    virtual file_failure hold_output(file_place& place, file_facts& now) = 0;
    // The output as it is now: through the file held where one is held, by
    // its name otherwise.
    virtual file_failure look_again(const file_place& place, file_facts& now) = 0;
    // What is at name beside the output now, or at the output's own name for
    // null, without following a link: 0, or an errno value.
    virtual int look_beside(const file_place& place, const char* name, file_facts& facts) = 0;
    // Gives the output's name to the file name beside it, only where nothing
    // is at that name: changed_while_written when something came there.
    virtual file_failure put_where_nothing_is(const file_place& place, const char* name) = 0;
    // Swaps the names of the output and of name beside it, in one step: 0,
    // EINVAL where the file system cannot, or another errno value.
    virtual int exchange_with_output(const file_place& place, const char* name) = 0;
    // Renames name beside the output over it, whatever stands there now.
    virtual int rename_over_output(const file_place& place, const char* name) = 0;
    // Removes name beside the output while it still is the file expected (its
    // identity, and its birth time where known); what became of it.
    virtual removal remove_if_still(const file_place& place, const char* name,
                                    const file_facts& expected) = 0;
    // Removes name beside the output, whatever it is: only for a name made
    // for the new file alone, where it cannot even be looked at.
    virtual int remove_beside(const file_place& place, const char* name) = 0;
    // Holds the signals that end the tool from outside (an interrupt, a
    // termination, a hang-up), or lets them go: one that comes while they
    // are held ends the tool once they are let go. Every ordinary file is
    // made and written while they are held: a file grown past the limit set
    // on the process is then also a write that fails, reported like any
    // other, where the platform would end the tool for it.
    virtual void hold_ending_signals(bool held) = 0;

    // Where a run starts in the temporary names: different in every run.
    virtual unsigned long long temporary_name_seed() = 0;

protected:
    ~file_system() = default;
};

// The file system of the platform the tool is built for.
file_system& platform_file_system();

#endif
