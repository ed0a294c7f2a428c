// The file system on Linux: the calls it needs (O_PATH, renameat2, flock,
// fallocate, fdatasync, getauxval) are Linux's own, so this file is named for Linux,
// not for POSIX. The output is reached through its folder, opened once:
// every later call names the file by its bare name in that folder, so that
// no path is built longer than the one given and no folder is looked up
// twice. Attributes are read through a descriptor, so that no /proc is
// needed.
#include "file_system.h"

#include "standard_streams_posix.h"

#include <fcntl.h>
#include <linux/fs.h>  // FS_IOC_GETFLAGS
#include <sys/auxv.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>  // renameat, renameat2
#include <cstring>
#include <ctime>

namespace {

file_identity identity_of(const struct stat& status)
{
    return {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return same_identity(identity_of(a), identity_of(b));
}

bool is_file(const struct stat& status, const file_identity& identity)
{
    return same_identity(identity_of(status), identity);
}

file_kind kind_of(mode_t mode)
{
    if (S_ISREG(mode)) {
        return file_kind::regular;
    }
    if (S_ISBLK(mode)) {
        return file_kind::block_device;
    }
    return S_ISDIR(mode) ? file_kind::directory : file_kind::other;
}

// Closes a descriptor just opened after a call on it failed: the failure is
// that call's.
file_failure closed_after_failure(int descriptor)
{
    const int error = errno;
    close(descriptor);
    return system_failure(error);
}

int folder_of(const file_place& place)
{
    return place.folder == no_native_file ? AT_FDCWD : static_cast<int>(place.folder);
}

// Opens the folder part of path (up to its last slash), relative to from,
// and gives where the last component starts. A path without a slash names a
// file in from itself.
int enter_folder(int from, const char* path, int& folder, std::size_t& last_component)
{
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        folder = from;
        last_component = 0;
        return 0;
    }
    char folder_path[file_path_capacity];
    const auto length = static_cast<std::size_t>(slash - path) + 1;
    if (length >= sizeof folder_path) {
        return ENAMETOOLONG;
    }
    std::memcpy(folder_path, path, length);
    folder_path[length] = '\0';
    folder = openat(from, folder_path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return errno;
    }
    last_component = length;
    return 0;
}

// The last component as the file's name in its folder; "dir/" names the
// folder itself.
bool take_name(char (&name)[file_path_capacity], const char* component)
{
    const std::size_t length = std::strlen(component);
    if (length >= sizeof name) {
        return false;
    }
    std::memcpy(name, length == 0 ? "." : component, length == 0 ? 2 : length + 1);
    return true;
}

// The tool's own standard output or standard error: its messages would land
// in the program file. A terminal or /dev/null may be both, as nothing is
// kept there.
file_problem own_stream(const struct stat& status)
{
    if (S_ISCHR(status.st_mode)) {
        return file_problem::none;
    }
    struct stat stream {};
    if (standard_stream_status(STDOUT_FILENO, stream) && same_file(stream, status)) {
        return file_problem::is_standard_output;
    }
    if (standard_stream_status(STDERR_FILENO, stream) && same_file(stream, status)) {
        return file_problem::is_standard_error;
    }
    return file_problem::none;
}

void describe(const struct stat& status, file_facts& facts)
{
    facts.kind = kind_of(status.st_mode);
    facts.identity = identity_of(status);
    facts.size = static_cast<unsigned long long>(status.st_size);
    facts.link_count = static_cast<unsigned long long>(status.st_nlink);
    facts.mode = static_cast<unsigned int>(status.st_mode & 07777);
    facts.owner = status.st_uid;
    facts.group = status.st_gid;
    facts.changed = static_cast<unsigned long long>(status.st_ctim.tv_sec) * 1000000000ull +
                    static_cast<unsigned long long>(status.st_ctim.tv_nsec);
}

// Looks at name in folder (at folder itself for "" with AT_EMPTY_PATH),
// with the file's birth time where its file system keeps one, and 0
// otherwise: no program can set a birth time. -1 with errno set when it
// cannot.
int look_at(int folder, const char* name, int flags, struct stat& status, unsigned long long& born)
{
    struct statx extended {};
    if (statx(folder, name, flags, STATX_BASIC_STATS | STATX_BTIME, &extended) != 0) {
        born = 0;
        return errno == ENOSYS ? fstatat(folder, name, &status, flags) : -1;
    }
    status = {};
    status.st_dev = makedev(extended.stx_dev_major, extended.stx_dev_minor);
    status.st_ino = extended.stx_ino;
    status.st_mode = extended.stx_mode;
    status.st_nlink = extended.stx_nlink;
    status.st_uid = extended.stx_uid;
    status.st_gid = extended.stx_gid;
    status.st_rdev = makedev(extended.stx_rdev_major, extended.stx_rdev_minor);
    status.st_size = static_cast<off_t>(extended.stx_size);
    status.st_mtim = {static_cast<time_t>(extended.stx_mtime.tv_sec), extended.stx_mtime.tv_nsec};
    status.st_ctim = {static_cast<time_t>(extended.stx_ctime.tv_sec), extended.stx_ctime.tv_nsec};
    born = (extended.stx_mask & STATX_BTIME) != 0
               ? static_cast<unsigned long long>(extended.stx_btime.tv_sec) * 1000000000ull +
                     extended.stx_btime.tv_nsec
               : 0;
    return 0;
}

// As many links in a row as the kernel follows.
constexpr int link_limit = 40;

// The output is a symbolic link. The kernel follows it first: a link that it
// will not follow (fs.protected_symlinks in a sticky folder) or that leads to
// nothing is refused, as cp refuses to write through one, and what it
// reaches is the file to write. The links are then followed here, each in the
// folder it is in, to find that file's own folder and name, where its
// replacement is made.
file_failure follow_links(file_place& place, struct stat& status)
{
    const int origin = folder_of(place);
    struct stat reached {};
    if (fstatat(origin, place.name, &reached, 0) != 0) {
        return errno == ENOENT ? file_failure{file_problem::dangling_link, 0} : system_failure(errno);
    }
    int folder = origin;
    char name[file_path_capacity];
    std::memcpy(name, place.name, sizeof name);
    bool found = false;
    for (int followed = 0; followed < link_limit && !found; ++followed) {
        char target[file_path_capacity];
        const ssize_t length = readlinkat(folder, name, target, sizeof target - 1);
        if (length < 0) {
            break;
        }
        target[length] = '\0';
        int next = folder;
        std::size_t start = 0;
        if (enter_folder(folder, target, next, start) != 0) {
            break;
        }
        if (next != folder && folder != origin) {
            close(folder);
        }
        folder = next;
        if (!take_name(name, target + start) || fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            break;
        }
        if (!S_ISLNK(status.st_mode)) {
            found = same_file(status, reached);
            break;
        }
    }
    if (!found) {
        // Only following the path leads to the file: a link into /proc, to a
        // pipe or to a file since removed, or a link re-pointed meanwhile.
        // file_access.cpp decides what may be written there.
        if (folder != origin) {
            close(folder);
        }
        place.only_by_following = true;
        status = reached;
        return {};
    }
    if (folder != origin) {
        if (origin != AT_FDCWD) {
            close(origin);
        }
        place.folder = folder;
    }
    std::memcpy(place.name, name, sizeof name);
    place.last_component = 0;
    return {};
}

// The old file opened for its attributes, through its folder; -1 when it
// cannot be read.
int open_for_attributes(const file_place& place)
{
    return openat(folder_of(place), place.name, O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

attribute_state attributes_from(ssize_t listed)
{
    if (listed == 0 || (listed < 0 && errno == ENOTSUP)) {
        return attribute_state::none;
    }
    return listed > 0 ? attribute_state::some : attribute_state::unknown;
}

bool listed(const char* names, std::size_t length, const char* name)
{
    for (std::size_t at = 0; at < length; at += std::strlen(names + at) + 1) {
        if (std::strcmp(names + at, name) == 0) {
            return true;
        }
    }
    return false;
}

// The most that one attribute's value and a file's list of names may take.
constexpr std::size_t attribute_capacity = 65536;
char old_names[attribute_capacity];
char new_names[attribute_capacity];
char attribute_value[attribute_capacity];

// Makes the new file's extended attributes the old file's: each of the old
// one's copied (its ACL among them), and each that the folder gave the new
// one (a default ACL) and the old one lacks removed.
bool copy_attributes_between(int old_file, int descriptor, attribute_judge may_stay_behind)
{
    ssize_t old_length = flistxattr(old_file, old_names, sizeof old_names);
    if (old_length < 0 && errno == ENOTSUP) {
        old_length = 0;
    }
    const ssize_t new_length = flistxattr(descriptor, new_names, sizeof new_names);
    if (old_length < 0 || new_length < 0) {
        return false;
    }
    const auto old_size = static_cast<std::size_t>(old_length);
    const auto new_size = static_cast<std::size_t>(new_length);
    for (std::size_t at = 0; at < new_size; at += std::strlen(new_names + at) + 1) {
        if (!listed(old_names, old_size, new_names + at) && fremovexattr(descriptor, new_names + at) != 0) {
            return false;
        }
    }
    for (std::size_t at = 0; at < old_size; at += std::strlen(old_names + at) + 1) {
        const char* name = old_names + at;
        const ssize_t size = fgetxattr(old_file, name, attribute_value, sizeof attribute_value);
        if (size < 0) {
            return false;
        }
        if (fsetxattr(descriptor, name, attribute_value, static_cast<std::size_t>(size), 0) != 0 &&
            !may_stay_behind(name)) {
            return false;
        }
    }
    return true;
}

// The signals that end the tool from outside, held while a new file stands
// beside the output and while the output is written in place.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};
// Held with them, and never let go: a write past the file size limit then
// fails with EFBIG and ends nothing, and the signal it leaves waiting is
// never taken. Every ordinary file is made and written while they are held,
// so that this costs no call of its own.
constexpr int size_limit_signal = SIGXFSZ;

// A descriptor just opened for reading, as the object file: what it is.
file_failure take_for_reading(int descriptor, native_file& file, file_kind& kind, file_identity& identity)
{
    if (descriptor < 0) {
        return system_failure(errno);
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        return closed_after_failure(descriptor);
    }
    kind = kind_of(status.st_mode);
    identity = identity_of(status);
    file = descriptor;
    return {};
}

}  // namespace

file_failure open_for_reading(const char* path, native_file& file, file_kind& kind, file_identity& identity)
{
    return take_for_reading(open(path, O_RDONLY | O_CLOEXEC), file, kind, identity);
}

file_failure open_standard_input(native_file& file, file_kind& kind, file_identity& identity)
{
    // Above the standard streams, so that closing it frees no place that a
    // file opened later could take for one of them.
    return take_for_reading(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1), file, kind, identity);
}

long long read_some(native_file file, unsigned char* bytes, std::size_t count)
{
    for (;;) {
        const ssize_t got = read(static_cast<int>(file), bytes, count);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

namespace {

class linux_file_system final : public file_system {
    bool signals_held = false;
    sigset_t mask_before{};  // the signals held before the tool held its own

public:
    runner_ids runner() override { return {getauxval(AT_EUID), getauxval(AT_EGID)}; }

    file_failure find_output(const char* path, file_place& place, file_facts& facts) override
    {
        place = file_place{};
        facts = file_facts{};
        int folder = AT_FDCWD;
        std::size_t start = 0;
        const int error = enter_folder(AT_FDCWD, path, folder, start);
        if (error != 0) {
            return system_failure(error);
        }
        if (folder != AT_FDCWD) {
            place.folder = folder;
        }
        if (!take_name(place.name, path + start)) {
            return system_failure(ENAMETOOLONG);
        }
        struct stat status {};
        unsigned long long born = 0;
        if (look_at(folder, place.name, AT_SYMLINK_NOFOLLOW, status, born) != 0) {
            return errno == ENOENT ? file_failure{} : system_failure(errno);
        }
        if (S_ISLNK(status.st_mode)) {
            // The file a link leads to is known by its number alone.
            born = 0;
            const file_failure failure = follow_links(place, status);
            if (failure.failed()) {
                return failure;
            }
        }
        describe(status, facts);
        facts.born = born;
        facts.own_stream = own_stream(status);
        if (facts.kind == file_kind::regular &&
            faccessat(folder_of(place), place.name, W_OK, AT_EACCESS) != 0) {
            facts.not_writable = errno;
        }
        return {};
    }

    void release_place(file_place& place) override
    {
        if (place.held != no_native_file) {
            ::close(static_cast<int>(place.held));
            place.held = no_native_file;
        }
        if (place.folder != no_native_file) {
            ::close(static_cast<int>(place.folder));
            place.folder = no_native_file;
        }
    }

    attribute_state attributes_of(const file_place& place) override
    {
        // A file named without a folder is named as the call takes it.
        if (place.folder == no_native_file) {
            return attributes_from(llistxattr(place.name, nullptr, 0));
        }
        const int old_file = open_for_attributes(place);
        if (old_file < 0) {
            return attribute_state::unknown;
        }
        const attribute_state state = attributes_from(flistxattr(old_file, nullptr, 0));
        ::close(old_file);
        return state;
    }

    folder_flags flags_of_folder(const file_place& place) override
    {
        // statx tells the flags where the file system reports them (ext4,
        // XFS, Btrfs, tmpfs), in the one call; elsewhere the folder is
        // opened to be asked.
        const int folder = folder_of(place);
        const char* itself = folder == AT_FDCWD ? "." : "";
        const int empty = folder == AT_FDCWD ? 0 : AT_EMPTY_PATH;
        constexpr auto kept = static_cast<unsigned long long>(STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE);
        struct statx status {};
        if (statx(folder, itself, empty | AT_STATX_SYNC_AS_STAT, 0, &status) == 0 &&
            (status.stx_attributes_mask & kept) == kept) {
            if ((status.stx_attributes & STATX_ATTR_IMMUTABLE) != 0) {
                return folder_flags::immutable;
            }
            return (status.stx_attributes & STATX_ATTR_APPEND) != 0 ? folder_flags::append_only
                                                                    : folder_flags::ordinary;
        }
        const int descriptor = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) {
            return folder_flags::unknown;
        }
        int flags = 0;
        const bool read = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        ::close(descriptor);
        if (!read) {
            return folder_flags::unknown;
        }
        if ((flags & FS_IMMUTABLE_FL) != 0) {
            return folder_flags::immutable;
        }
        return (flags & FS_APPEND_FL) != 0 ? folder_flags::append_only : folder_flags::ordinary;
    }

    contents_read read_contents(const file_place& place, const file_identity& expected,
                                contents_reader& reader) override
    {
        const int descriptor =
            openat(folder_of(place), place.name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) {
            return contents_read::not_opened;
        }
        struct stat status {};
        if (fstat(descriptor, &status) != 0 || !is_file(status, expected)) {
            ::close(descriptor);
            return contents_read::cut_short;
        }
        unsigned char buffer[16384];
        long long count = 0;
        while ((count = read_some(descriptor, buffer, sizeof buffer)) > 0 &&
               reader.take(buffer, static_cast<std::size_t>(count))) {
        }
        ::close(descriptor);
        return count < 0 ? contents_read::cut_short : contents_read::whole;
    }

    file_failure create_beside(const file_place& place, const char* name, unsigned int mode,
                               native_file& file, file_facts& created) override
    {
        const int folder = folder_of(place);
        const int descriptor = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                      static_cast<mode_t>(mode));
        if (descriptor < 0) {
            return system_failure(errno);
        }
        struct stat status {};
        unsigned long long born = 0;
        if (look_at(descriptor, "", AT_EMPTY_PATH, status, born) != 0) {
            const file_failure failure = closed_after_failure(descriptor);
            unlinkat(folder, name, 0);
            return failure;
        }
        created = file_facts{};
        describe(status, created);
        created.born = born;
        created.attributes = attributes_from(flistxattr(descriptor, nullptr, 0));
        file = descriptor;
        return {};
    }

    file_failure open_in_place(const file_place& place, const file_facts& old, native_file& file,
                               file_facts& now) override
    {
        const int following = place.only_by_following ? 0 : O_NOFOLLOW;
        const int descriptor =
            openat(folder_of(place), place.name, O_WRONLY | O_NOCTTY | O_CLOEXEC | following);
        if (descriptor < 0) {
            return system_failure(errno);
        }
        // Another run writing the same file in place waits here, so that
        // the two never mix; so does this one.
        if (old.kind == file_kind::regular && flock(descriptor, LOCK_EX) != 0) {
            return closed_after_failure(descriptor);
        }
        struct stat status {};
        if (fstat(descriptor, &status) != 0 || !is_file(status, old.identity)) {
            ::close(descriptor);
            return {file_problem::changed_while_opened, 0};
        }
        now = old;
        describe(status, now);
        file = descriptor;
        return {};
    }

    int reserve_length(native_file file, unsigned long long old_length, unsigned long long length) override
    {
        // A limit on the file size that the new file would pass: nothing
        // is written, since the write would stop part way.
        struct rlimit limit {};
        if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            length > limit.rlim_cur) {
            return EFBIG;
        }
        if (length <= old_length) {
            return 0;
        }
        // Not posix_fallocate: where the file system has no fallocate, it
        // reads the descriptor open for writing only, and fails. The room is
        // reserved past the end, which stays where it is: only the bytes
        // written move it, and a write that never comes needs no cut.
        if (fallocate(static_cast<int>(file), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)) == 0) {
            return 0;
        }
        return errno == ENOSYS ? EOPNOTSUPP : errno;
    }

    int write_at(native_file file, unsigned long long offset, const unsigned char* bytes,
                 std::size_t count) override
    {
        const int descriptor = static_cast<int>(file);
        bool positioned = true;
        while (count > 0) {
            // A pipe or a terminal has no position: written in order.
            ssize_t written = positioned ? pwrite(descriptor, bytes, count, static_cast<off_t>(offset))
                                         : write(descriptor, bytes, count);
            if (written < 0 && errno == ESPIPE && positioned) {
                positioned = false;
                continue;
            }
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written < 0) {
                return errno;
            }
            if (written == 0) {
                return EIO;
            }
            bytes += written;
            offset += static_cast<unsigned long long>(written);
            count -= static_cast<std::size_t>(written);
        }
        return 0;
    }

    int cut_to_length(native_file file, unsigned long long length) override
    {
        return ftruncate(static_cast<int>(file), static_cast<off_t>(length)) == 0 ? 0 : errno;
    }

    int close(native_file file) override { return close_file(file); }

    int set_owner(native_file file, const unsigned long long* owner, unsigned long long group) override
    {
        const auto user = owner != nullptr ? static_cast<uid_t>(*owner) : static_cast<uid_t>(-1);
        return fchown(static_cast<int>(file), user, static_cast<gid_t>(group)) == 0 ? 0 : errno;
    }

    bool copy_attributes(const file_place& place, native_file file, attribute_judge may_stay_behind) override
    {
        const int old_file = open_for_attributes(place);
        if (old_file < 0) {
            return false;
        }
        const bool copied = copy_attributes_between(old_file, static_cast<int>(file), may_stay_behind);
        ::close(old_file);
        return copied;
    }

    int set_mode(native_file file, unsigned int mode) override
    {
        return fchmod(static_cast<int>(file), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
    }

    int flush(native_file file) override { return fdatasync(static_cast<int>(file)) == 0 ? 0 : errno; }

    int length_of(native_file file, unsigned long long& length) override
    {
        struct stat status {};
        if (fstat(static_cast<int>(file), &status) != 0) {
            return errno;
        }
        length = static_cast<unsigned long long>(status.st_size);
        return 0;
    }

    file_failure hold_output(file_place& place, file_facts& now) override
    {
        const int following = place.only_by_following ? 0 : O_NOFOLLOW;
        const int held = openat(folder_of(place), place.name, O_PATH | O_CLOEXEC | following);
        if (held < 0) {
            return errno == ENOENT ? file_failure{file_problem::changed_while_opened, 0}
                                   : system_failure(errno);
        }
        place.held = held;
        return look_again(place, now);
    }

    file_failure look_again(const file_place& place, file_facts& now) override
    {
        struct stat status {};
        unsigned long long born = 0;
        const int looked = place.held != no_native_file
                               ? look_at(static_cast<int>(place.held), "", AT_EMPTY_PATH, status, born)
                               : look_at(folder_of(place), place.name, AT_SYMLINK_NOFOLLOW, status, born);
        if (looked != 0) {
            return errno == ENOENT ? file_failure{file_problem::changed_while_written, 0}
                                   : system_failure(errno);
        }
        describe(status, now);
        now.born = born;
        return {};
    }

    int look_beside(const file_place& place, const char* name, file_facts& facts) override
    {
        struct stat status {};
        unsigned long long born = 0;
        if (look_at(folder_of(place), name != nullptr ? name : place.name, AT_SYMLINK_NOFOLLOW, status,
                    born) != 0) {
            return errno;
        }
        describe(status, facts);
        facts.born = born;
        return 0;
    }

    file_failure put_where_nothing_is(const file_place& place, const char* name) override
    {
        const int folder = folder_of(place);
        if (renameat2(folder, name, folder, place.name, RENAME_NOREPLACE) == 0) {
            return {};
        }
        if (errno == EEXIST) {
            return {file_problem::changed_while_written, 0};
        }
        // A file system without renameat2's flags: a plain rename.
        if (errno != EINVAL && errno != ENOSYS) {
            return system_failure(errno);
        }
        return renameat(folder, name, folder, place.name) == 0 ? file_failure{} : system_failure(errno);
    }

    int exchange_with_output(const file_place& place, const char* name) override
    {
        const int folder = folder_of(place);
        return renameat2(folder, name, folder, place.name, RENAME_EXCHANGE) == 0 ? 0 : errno;
    }

    int rename_over_output(const file_place& place, const char* name) override
    {
        const int folder = folder_of(place);
        return renameat(folder, name, folder, place.name) == 0 ? 0 : errno;
    }

    removal remove_if_still(const file_place& place, const char* name, const file_facts& expected) override
    {
        const int folder = folder_of(place);
        struct stat status {};
        unsigned long long born = 0;
        if (look_at(folder, name, AT_SYMLINK_NOFOLLOW, status, born) != 0) {
            return errno == ENOENT ? removal{removal::outcome::gone, 0}
                                   : removal{removal::outcome::not_looked_at, errno};
        }
        if (!is_file(status, expected.identity) || !same_birth(expected.born, born)) {
            return {removal::outcome::another_file, 0};
        }
        if (unlinkat(folder, name, 0) != 0) {
            return {removal::outcome::not_removed, errno};
        }
        return {removal::outcome::removed, 0};
    }

    int remove_beside(const file_place& place, const char* name) override
    {
        return unlinkat(folder_of(place), name, 0) == 0 ? 0 : errno;
    }

    void hold_ending_signals(bool held) override
    {
        // Held, one that comes waits; let go, it ends the tool as it would
        // have, with the file already in place or gone. Two calls, where
        // handlers of its own would take one for each signal.
        if (held == signals_held) {
            return;
        }
        sigset_t ending{};
        sigemptyset(&ending);
        if (held) {
            for (const int signal_number : ending_signals) {
                sigaddset(&ending, signal_number);
            }
            sigaddset(&ending, size_limit_signal);
            sigprocmask(SIG_BLOCK, &ending, &mask_before);
        } else {
            // Only those that were not held before the tool held them.
            for (const int signal_number : ending_signals) {
                if (sigismember(&mask_before, signal_number) == 0) {
                    sigaddset(&ending, signal_number);
                }
            }
            sigprocmask(SIG_UNBLOCK, &ending, nullptr);
        }
        signals_held = held;
    }

    unsigned long long temporary_name_seed() override
    {
        // The clocks are read without a system call. The names need not be
        // secret, only different between runs: a name taken is passed by.
        struct timespec real {};
        struct timespec steady {};
        clock_gettime(CLOCK_REALTIME, &real);
        clock_gettime(CLOCK_MONOTONIC, &steady);
        return (static_cast<unsigned long long>(real.tv_nsec) * 0x9E3779B97F4A7C15ull) ^
               static_cast<unsigned long long>(real.tv_sec) ^
               (static_cast<unsigned long long>(steady.tv_nsec) << 20);
    }
};

}  // namespace

file_system& platform_file_system()
{
    static linux_file_system files;
    return files;
}

int close_file(native_file file)
{
    // The descriptor is gone even when close reports an interruption.
    return ::close(static_cast<int>(file)) == 0 || errno == EINTR ? 0 : errno;
}
