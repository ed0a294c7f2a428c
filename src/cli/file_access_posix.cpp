#include "file_access.h"
#include "file_access_shared.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace {

file_identity identity_of(const struct stat& status)
{
    return {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

bool same_file(const file_identity& a, const file_identity& b)
{
    return a.device == b.device && a.number == b.number;
}

// The byte streams keep buffers of their own; a second one in stdio would
// only copy every byte once more.
std::FILE* stream_over(int descriptor, const char* mode)
{
    std::FILE* stream = fdopen(descriptor, mode);
    if (stream == nullptr) {
        close(descriptor);
        return nullptr;
    }
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

// The folder part of a path with its last slash, none for a name alone.
std::size_t folder_length(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
}

// As many links in a row as the kernel follows.
constexpr int link_limit = 40;

// Follows symbolic links from path to the name of the file they lead to, so
// that a link as the output stays a link and the file it points to is
// replaced. exists tells whether that file is there, and status what it is.
// False on a loop, a name too long, or a name that cannot be looked at.
bool follow_links(const char* path, char (&target)[file_path_capacity], struct stat& status, bool& exists)
{
    if (!copy_path(target, path)) {
        return false;
    }
    for (int followed = 0; followed <= link_limit; ++followed) {
        if (lstat(target, &status) != 0) {
            exists = false;
            return errno == ENOENT;
        }
        if (!S_ISLNK(status.st_mode)) {
            exists = true;
            return true;
        }
        char link[file_path_capacity];
        const ssize_t length = readlink(target, link, sizeof link);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof link) {
            return false;
        }
        link[length] = '\0';
        const std::size_t kept = link[0] == '/' ? 0 : folder_length(target);
        if (kept + static_cast<std::size_t>(length) >= file_path_capacity) {
            return false;
        }
        std::memcpy(target + kept, link, static_cast<std::size_t>(length) + 1);
    }
    return false;
}

// The tool's own standard output or standard error: its messages would land
// in the program file. A terminal or /dev/null may be both, as nothing is
// kept there.
bool is_own_output(const struct stat& status)
{
    if (S_ISCHR(status.st_mode)) {
        return false;
    }
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat own {};
        if (fstat(stream, &own) == 0 && same_file(identity_of(own), identity_of(status))) {
            return true;
        }
    }
    return false;
}

// An overlay shows one file with other device numbers through its merged
// view and through its upper folder: there only the bytes tell that it is
// the input. An empty file loses nothing, and is never taken for the input.
bool holds_input(const char* path, const struct stat& status, const content_digest& input)
{
    if (input.size == 0 || static_cast<unsigned long long>(status.st_size) != input.size) {
        return false;
    }
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    content_digest contents{};
    unsigned char buffer[16384];
    ssize_t count = 0;
    while ((count = read(descriptor, buffer, sizeof buffer)) > 0) {
        add_to_digest(contents, buffer, static_cast<std::size_t>(count));
    }
    close(descriptor);
    // A file that cannot be read to its end cannot be told from the input.
    return count < 0 || same_digest(contents, input);
}

bool refused(const char* path, const struct stat& status, const object_file& input,
             const content_digest& contents)
{
    return same_file(identity_of(status), input.identity) || is_own_output(status) ||
           (S_ISREG(status.st_mode) && holds_input(path, status, contents));
}

// Writes into the output itself: a device or a pipe as it is, an ordinary
// file cut to zero length first. removal_path names that file for a failure.
bool open_in_place(const char* path, const char* removal_path, const object_file& input,
                   const content_digest& contents, program_file& file)
{
    // Opened without truncation first: if this turns out to be the object
    // file itself, it must be left as it was.
    const int descriptor = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return false;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || refused(path, status, input, contents) ||
        !copy_path(file.path, removal_path)) {
        close(descriptor);
        return false;
    }
    file.replacing = false;
    file.ordinary = S_ISREG(status.st_mode);
    file.identity = identity_of(status);
    if (file.ordinary && ftruncate(descriptor, 0) != 0) {
        close(descriptor);
        return false;
    }
    file.stream = stream_over(descriptor, "wb");
    file.pending = file.stream != nullptr;
    return file.pending;
}

// Creates the temporary file beside final_path, exclusively, so that no other
// file is ever written or removed under its name. False when the folder takes
// no new file. Until it takes over the old file's mode, only its owner may
// read it.
bool create_temporary(const char* final_path, bool replacing_existing, char (&path)[file_path_capacity],
                      int& descriptor)
{
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long seed = static_cast<unsigned long long>(getpid()) * 0x9E3779B97F4A7C15ull ^
                              static_cast<unsigned long long>(now.tv_nsec);
    for (int attempt = 0; attempt < temporary_name_attempts; ++attempt) {
        if (!next_temporary_name(final_path, folder_length(final_path), seed, path)) {
            return false;
        }
        descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing_existing ? 0600 : 0666);
        if (descriptor >= 0) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

// The replacement takes the old file's owner and group where the process may
// set them, and its permission bits; set-user-ID and set-group-ID only with
// the owner and group they were given for.
void take_owner_and_mode(int descriptor, const struct stat& old)
{
    const bool owner_kept = fchown(descriptor, old.st_uid, old.st_gid) == 0;
    const bool group_kept = owner_kept || fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) == 0;
    mode_t mode = old.st_mode & 07777;
    if (!owner_kept) {
        mode &= ~static_cast<mode_t>(S_ISUID);
    }
    if (!group_kept) {
        mode &= ~static_cast<mode_t>(S_ISGID);
    }
    fchmod(descriptor, mode);
}

bool open_replacement(const struct stat* old, program_file& file)
{
    int descriptor = -1;
    if (!create_temporary(file.final_path, old != nullptr, file.path, descriptor)) {
        return false;
    }
    struct stat created {};
    if (fstat(descriptor, &created) != 0) {
        close(descriptor);
        unlink(file.path);
        return false;
    }
    if (old != nullptr) {
        take_owner_and_mode(descriptor, *old);
    }
    file.replacing = true;
    file.ordinary = true;
    file.identity = identity_of(created);
    file.stream = stream_over(descriptor, "wb");
    if (file.stream == nullptr) {
        unlink(file.path);
        return false;
    }
    file.pending = true;
    return true;
}

}  // namespace

bool open_object_file(const char* path, object_file& file)
{
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        close(descriptor);
        return false;
    }
    file.identity = identity_of(status);
    file.stream = stream_over(descriptor, "rb");
    return file.stream != nullptr;
}

bool open_program_file(const char* path, const object_file& input, const content_digest& input_contents,
                       program_file& file)
{
    // A file grown past the limit set on the process is then a write that
    // fails, reported like any other, rather than the end of the run.
    std::signal(SIGXFSZ, SIG_IGN);

    struct stat status {};
    bool exists = lstat(path, &status) == 0;
    if (!exists && errno != ENOENT) {
        return open_in_place(path, path, input, input_contents, file);
    }
    if (exists && S_ISLNK(status.st_mode)) {
        struct stat reached {};
        const bool reaches = stat(path, &reached) == 0;
        // A link that leads to no name of its own (/dev/stdout to a pipe, or
        // to a file since removed) is written through as it is.
        if (!follow_links(path, file.final_path, status, exists) || exists != reaches ||
            (exists && !same_file(identity_of(status), identity_of(reached)))) {
            return open_in_place(path, path, input, input_contents, file);
        }
    } else if (!copy_path(file.final_path, path)) {
        return open_in_place(path, path, input, input_contents, file);
    }
    if (!exists) {
        return open_replacement(nullptr, file) ||
               open_in_place(path, file.final_path, input, input_contents, file);
    }
    // Devices, pipes and sockets are written as they are, and never removed.
    if (!S_ISREG(status.st_mode)) {
        return open_in_place(path, file.final_path, input, input_contents, file);
    }
    if (refused(file.final_path, status, input, input_contents)) {
        return false;
    }
    // A read-only output stays refused, as when it was written in place.
    if (faccessat(AT_FDCWD, file.final_path, W_OK, AT_EACCESS) != 0) {
        return false;
    }
    // Other hard links keep sharing the file only when it is written in place.
    if (status.st_nlink > 1) {
        return open_in_place(path, file.final_path, input, input_contents, file);
    }
    return open_replacement(&status, file) ||
           open_in_place(path, file.final_path, input, input_contents, file);
}

bool finish_program_file(program_file& file)
{
    const bool closed = std::fclose(file.stream) == 0;
    file.stream = nullptr;
    if (!closed || (file.replacing && rename(file.path, file.final_path) != 0)) {
        return false;
    }
    file.pending = false;
    return true;
}

void discard_program_file(program_file& file)
{
    // Removed by name only while the name still is the file written: a file
    // moved away from it may have left it to another.
    struct stat status {};
    if (give_up_program_file(file) && lstat(file.path, &status) == 0 &&
        same_file(identity_of(status), file.identity)) {
        unlink(file.path);
    }
}
