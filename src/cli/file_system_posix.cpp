// The output is reached through its folder, opened once: every later call
// names the file by its bare name in that folder, so that no path is built
// longer than the one given and no folder is looked up twice.
#include "file_system.h"

#include "standard_streams_posix.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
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
        // pipe or to a file since removed. It is written there as it is.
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

// The old file as a path for the attribute calls, which have no form relative
// to a folder: its name, or its name in the folder held open.
bool attribute_path(const file_place& place, char (&path)[file_path_capacity])
{
    const int written = place.folder == no_native_file
                            ? std::snprintf(path, sizeof path, "%s", place.name)
                            : std::snprintf(path, sizeof path, "/proc/self/fd/%d/%s",
                                            static_cast<int>(place.folder), place.name);
    return written > 0 && static_cast<std::size_t>(written) < sizeof path;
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

// File capabilities go with every change of a file's contents, and only a
// privileged process may give them: like the set-ID bits, they are kept
// where the process may keep them.
constexpr char capability_attribute[] = "security.capability";

// The most that one attribute's value and a file's list of names may take.
constexpr std::size_t attribute_room = 65536;
char old_names[attribute_room];
char new_names[attribute_room];
char attribute_value[attribute_room];

// Makes the new file's extended attributes the old file's: each of the old
// one's copied (its ACL among them), and each that the folder gave the new
// one (a default ACL) and the old one lacks removed.
bool copy_attributes(const file_place& place, int descriptor)
{
    char path[file_path_capacity];
    if (!attribute_path(place, path)) {
        return false;
    }
    ssize_t old_length = llistxattr(path, old_names, sizeof old_names);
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
        const ssize_t size = lgetxattr(path, name, attribute_value, sizeof attribute_value);
        if (size < 0) {
            return false;
        }
        if (fsetxattr(descriptor, name, attribute_value, static_cast<std::size_t>(size), 0) != 0 &&
            std::strcmp(name, capability_attribute) != 0) {
            return false;
        }
    }
    return true;
}

bool is_process_owner(unsigned long long owner)
{
    return owner == getauxval(AT_EUID);
}

// A replacement may show the old file's permission bits from the start when
// it has the old one's owner and group, and the old one had no ACL to narrow
// them: it then grants nobody anything the old one did not.
bool shows_old_mode_at_once(const file_facts& old)
{
    return old.attributes == attribute_state::none && is_process_owner(old.owner) &&
           old.group == getauxval(AT_EGID);
}

}  // namespace

file_failure open_for_reading(const char* path, native_file& file, file_kind& kind, file_identity& identity)
{
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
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

long long read_some(native_file file, unsigned char* bytes, std::size_t count)
{
    for (;;) {
        const ssize_t got = read(static_cast<int>(file), bytes, count);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

void get_ready_to_write()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

file_failure find_output(const char* path, file_place& place, file_facts& facts)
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
    if (fstatat(folder, place.name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? file_failure{} : system_failure(errno);
    }
    if (S_ISLNK(status.st_mode)) {
        const file_failure failure = follow_links(place, status);
        if (failure.failed()) {
            return failure;
        }
    }
    describe(status, facts);
    facts.own_stream = own_stream(status);
    if (facts.kind == file_kind::regular && faccessat(folder_of(place), place.name, W_OK, AT_EACCESS) != 0) {
        facts.not_writable = errno;
    }
    return {};
}

void release_place(file_place& place)
{
    if (place.folder != no_native_file) {
        close(static_cast<int>(place.folder));
        place.folder = no_native_file;
    }
}

attribute_state attributes_of(const file_place& place)
{
    char path[file_path_capacity];
    return attribute_path(place, path) ? attributes_from(llistxattr(path, nullptr, 0))
                                       : attribute_state::unknown;
}

contents_read read_contents(const file_place& place, const file_identity& expected, contents_reader& reader)
{
    const int descriptor = openat(folder_of(place), place.name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return contents_read::not_opened;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !is_file(status, expected)) {
        close(descriptor);
        return contents_read::cut_short;
    }
    unsigned char buffer[16384];
    long long count = 0;
    while ((count = read_some(descriptor, buffer, sizeof buffer)) > 0 &&
           reader.take(buffer, static_cast<std::size_t>(count))) {
    }
    close(descriptor);
    return count < 0 ? contents_read::cut_short : contents_read::whole;
}

file_failure create_beside(const file_place& place, const char* name, const file_facts* old,
                           native_file& file, file_facts& created)
{
    const int folder = folder_of(place);
    // A new output gets what the umask leaves of 0666; a replacement is for
    // its owner's eyes only until it has taken on the old file's rights,
    // unless it may show them at once.
    mode_t mode = 0666;
    if (old != nullptr) {
        mode = shows_old_mode_at_once(*old) ? old->mode & 0777 : 0600;
    }
    for (;;) {
        const int descriptor =
            openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor < 0) {
            return system_failure(errno);
        }
        struct stat status {};
        if (fstat(descriptor, &status) != 0) {
            const file_failure failure = closed_after_failure(descriptor);
            unlinkat(folder, name, 0);
            return failure;
        }
        created = file_facts{};
        describe(status, created);
        if (old != nullptr) {
            created.attributes = attributes_from(flistxattr(descriptor, nullptr, 0));
        }
        // The folder gave the new file a group or an ACL of its own: with
        // those it must not show the old mode even while it is empty, since
        // whoever opens it now may read what is written later. It is made
        // again, for its owner only.
        const bool given_more_by_folder =
            old != nullptr && (status.st_gid != old->group || created.attributes != attribute_state::none);
        if (mode == 0600 || !given_more_by_folder) {
            file = descriptor;
            return {};
        }
        close(descriptor);
        remove_if_still(place, name, created.identity);
        mode = 0600;
    }
}

file_failure open_in_place(const file_place& place, const file_facts& old, native_file& file)
{
    const int following = place.only_by_following ? 0 : O_NOFOLLOW;
    const int descriptor = openat(folder_of(place), place.name, O_WRONLY | O_NOCTTY | O_CLOEXEC | following);
    if (descriptor < 0) {
        return system_failure(errno);
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !is_file(status, old.identity)) {
        close(descriptor);
        return {file_problem::changed_while_opened, 0};
    }
    file = descriptor;
    return {};
}

int reserve_length(native_file file, unsigned long long old_length, unsigned long long length)
{
    const int descriptor = static_cast<int>(file);
    const int error = posix_fallocate(descriptor, 0, static_cast<off_t>(length));
    if (error == 0) {
        return 0;
    }
    // Whatever length a failed reservation added goes again.
    struct stat status {};
    const bool grown =
        fstat(descriptor, &status) == 0 && static_cast<unsigned long long>(status.st_size) != old_length;
    return grown && ftruncate(descriptor, static_cast<off_t>(old_length)) != 0 ? errno : error;
}

int write_whole(native_file file, const unsigned char* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t written = write(static_cast<int>(file), bytes, count);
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
        count -= static_cast<std::size_t>(written);
    }
    return 0;
}

int cut_to_length(native_file file, unsigned long long length)
{
    return ftruncate(static_cast<int>(file), static_cast<off_t>(length)) == 0 ? 0 : errno;
}

int close_file(native_file file)
{
    // The descriptor is gone even when close reports an interruption.
    return close(static_cast<int>(file)) == 0 || errno == EINTR ? 0 : errno;
}

bool take_on(const file_place& place, const file_facts& old, const file_facts& created, native_file file)
{
    const int descriptor = static_cast<int>(file);
    bool owner_kept = created.owner == old.owner;
    bool group_kept = created.group == old.group;
    if (!owner_kept || !group_kept) {
        if (fchown(descriptor, static_cast<uid_t>(old.owner), static_cast<gid_t>(old.group)) == 0) {
            owner_kept = group_kept = true;
        } else if (!group_kept &&
                   fchown(descriptor, static_cast<uid_t>(-1), static_cast<gid_t>(old.group)) == 0) {
            group_kept = true;
        }
    }
    const bool with_attributes =
        old.attributes != attribute_state::none || created.attributes != attribute_state::none;
    if (with_attributes && !copy_attributes(place, descriptor)) {
        return false;
    }
    // Last, after the last write, which would take the set-ID bits again.
    mode_t mode = old.mode;
    if (!owner_kept) {
        mode &= ~static_cast<mode_t>(S_ISUID);
    }
    if (!group_kept) {
        mode &= ~static_cast<mode_t>(S_ISGID);
    }
    return (!with_attributes && mode == created.mode) || fchmod(descriptor, mode) == 0;
}

void restore_after_write(native_file file, const file_facts& old)
{
    // A write takes the set-ID bits from a file unless the writer is
    // privileged; its owner may give them back.
    if ((old.mode & (S_ISUID | S_ISGID)) != 0 && is_process_owner(old.owner)) {
        fchmod(static_cast<int>(file), old.mode);
    }
}

int put_in_place(const file_place& place, const char* name)
{
    const int folder = folder_of(place);
    return renameat(folder, name, folder, place.name) == 0 ? 0 : errno;
}

void remove_if_still(const file_place& place, const char* name, const file_identity& identity)
{
    const int folder = folder_of(place);
    const char* removed = name != nullptr ? name : place.name;
    struct stat status {};
    if (fstatat(folder, removed, &status, AT_SYMLINK_NOFOLLOW) == 0 && is_file(status, identity)) {
        unlinkat(folder, removed, 0);
    }
}

unsigned long long temporary_name_seed()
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
