#include "file_access.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// Volume serial numbers are 32 bits wide, so no disk file has this one: it
// marks a device or a pipe, which has no identity to compare.
constexpr unsigned long long no_volume = 1ULL << 32;

// False when the handle is a disk file that cannot tell which file it is.
bool identify(HANDLE handle, file_identity& identity)
{
    identity = {no_volume, 0};
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        return true;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) {
        return false;
    }
    identity = {
        information.dwVolumeSerialNumber,
        (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
    return true;
}

bool same_file(const file_identity& a, const file_identity& b)
{
    return a.device != no_volume && a.device == b.device && a.number == b.number;
}

// The byte streams keep buffers of their own; a second one in stdio would
// only copy every byte once more. Binary mode: CR LF and 0x1A are data.
std::FILE* stream_over(HANDLE handle, int flags, const char* mode)
{
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, mode);
    if (stream == nullptr) {
        _close(descriptor);
        return nullptr;
    }
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

// Shared for writing too, so that an output naming the same file can still be
// opened and then recognised, rather than failing for a reason of its own.
constexpr DWORD shared_access = FILE_SHARE_READ | FILE_SHARE_WRITE;

}  // namespace

bool open_object_file(const char* path, object_file& file)
{
    // Without FILE_FLAG_BACKUP_SEMANTICS, CreateFile refuses a directory.
    const HANDLE handle = CreateFileA(path, GENERIC_READ, shared_access, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    if (!identify(handle, file.identity)) {
        CloseHandle(handle);
        return false;
    }
    file.stream = stream_over(handle, _O_RDONLY, "rb");
    return file.stream != nullptr;
}

bool open_program_file(const char* path, const object_file& input, program_file& file)
{
    // Opened without truncation first: if this turns out to be the object
    // file itself, it must be left as it was.
    const HANDLE handle =
        CreateFileA(path, GENERIC_WRITE, shared_access, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    file_identity identity{};
    if (!identify(handle, identity) || same_file(identity, input.identity)) {
        CloseHandle(handle);
        return false;
    }
    // A device or a pipe is written as it is: it has nothing to cut.
    file.ordinary = identity.device != no_volume;
    if (file.ordinary && !SetEndOfFile(handle)) {
        CloseHandle(handle);
        return false;
    }
    file.stream = stream_over(handle, _O_WRONLY, "wb");
    return file.stream != nullptr;
}

void discard_program_file(const char* path, const program_file& file)
{
    if (file.ordinary) {
        DeleteFileA(path);
    }
}
