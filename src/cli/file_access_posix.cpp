#include "file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool open_program_file(const char* path, const object_file& input, program_file& file)
{
    // Opened without truncation first: if this turns out to be the object
    // file itself, it must be left as it was.
    const int descriptor = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return false;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || same_file(identity_of(status), input.identity)) {
        close(descriptor);
        return false;
    }
    file.ordinary = S_ISREG(status.st_mode);
    if (file.ordinary && ftruncate(descriptor, 0) != 0) {
        close(descriptor);
        return false;
    }
    file.stream = stream_over(descriptor, "wb");
    return file.stream != nullptr;
}

void discard_program_file(const char* path, const program_file& file)
{
    if (file.ordinary) {
        unlink(path);
    }
}
