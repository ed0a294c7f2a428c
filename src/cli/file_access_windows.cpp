#include "file_access.h"
#include "file_access_shared.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstring>
#include <initializer_list>

namespace {

// Volume serial numbers are 32 bits wide, so no disk file has this one: it
// marks a device or a pipe, which has no identity to compare.
constexpr unsigned long long no_volume = 1ULL << 32;

// False when the handle is a disk file that cannot tell which file it is.
bool identify(HANDLE handle, file_identity& identity, BY_HANDLE_FILE_INFORMATION& information)
{
    identity = {no_volume, 0};
    information = {};
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        return true;
    }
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

// The tool's own standard output or standard error: its messages would land
// in the program file. Asked by the file's 128-bit identity: for a standard
// stream that a POSIX parent opened, wine gives no other, and a volume serial
// number of 0, which then matches any.
bool same_file_id(HANDLE a, HANDLE b)
{
    FILE_ID_INFO first{};
    FILE_ID_INFO second{};
    return GetFileInformationByHandleEx(a, FileIdInfo, &first, sizeof first) &&
           GetFileInformationByHandleEx(b, FileIdInfo, &second, sizeof second) &&
           (first.VolumeSerialNumber == second.VolumeSerialNumber || first.VolumeSerialNumber == 0 ||
            second.VolumeSerialNumber == 0) &&
           std::memcmp(&first.FileId, &second.FileId, sizeof first.FileId) == 0;
}

bool is_own_output(HANDLE output)
{
    if (GetFileType(output) != FILE_TYPE_DISK) {
        return false;
    }
    for (const DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE handle = GetStdHandle(stream);
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
            same_file_id(handle, output)) {
            return true;
        }
    }
    return false;
}

// The same file may show other identities under other names (a network
// share, an overlay): there only the bytes tell that it is the input. An
// empty file loses nothing, and is never taken for the input.
bool holds_input(const char* path, const BY_HANDLE_FILE_INFORMATION& information, const content_digest& input)
{
    const unsigned long long size =
        (static_cast<unsigned long long>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    if (input.size == 0 || size != input.size) {
        return false;
    }
    const HANDLE handle = CreateFileA(path, GENERIC_READ, shared_access, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    content_digest contents{};
    unsigned char buffer[16384];
    DWORD count = 0;
    bool read = true;
    while ((read = ReadFile(handle, buffer, sizeof buffer, &count, nullptr) != 0) && count > 0) {
        add_to_digest(contents, buffer, count);
    }
    CloseHandle(handle);
    // A file that cannot be read to its end cannot be told from the input.
    return !read || same_digest(contents, input);
}

bool refused(const char* path, HANDLE handle, const file_identity& identity,
             const BY_HANDLE_FILE_INFORMATION& information, const object_file& input,
             const content_digest& contents)
{
    return same_file(identity, input.identity) || is_own_output(handle) ||
           (identity.device != no_volume && holds_input(path, information, contents));
}

// Writes into the output itself, open in handle: a device or a pipe as it
// is, a disk file cut to zero length first.
bool write_in_place(HANDLE handle, const file_identity& identity, program_file& file)
{
    file.replacing = false;
    file.ordinary = identity.device != no_volume;
    file.identity = identity;
    if (file.ordinary && !SetEndOfFile(handle)) {
        CloseHandle(handle);
        return false;
    }
    file.stream = stream_over(handle, _O_WRONLY, "wb");
    file.pending = file.stream != nullptr;
    return file.pending;
}

bool open_in_place(const char* path, const object_file& input, const content_digest& contents,
                   program_file& file)
{
    // Opened without truncation first: if this turns out to be the object
    // file itself, it must be left as it was.
    const HANDLE handle =
        CreateFileA(path, GENERIC_WRITE, shared_access, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    file_identity identity{};
    BY_HANDLE_FILE_INFORMATION information{};
    if (!identify(handle, identity, information) ||
        refused(path, handle, identity, information, input, contents) || !copy_path(file.path, path)) {
        CloseHandle(handle);
        return false;
    }
    return write_in_place(handle, identity, file);
}

std::size_t folder_length(const char* path)
{
    std::size_t length = 0;
    for (std::size_t i = 0; path[i] != '\0'; ++i) {
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') {
            length = i + 1;
        }
    }
    return length;
}

// Creates the temporary file beside the output, exclusively, so that no other
// file is ever written or removed under its name. False when the folder takes
// no new file.
bool open_replacement(program_file& file)
{
    unsigned long long seed = GetCurrentProcessId() * 0x9E3779B97F4A7C15ull ^ GetTickCount64();
    for (int attempt = 0; attempt < temporary_name_attempts; ++attempt) {
        char* path = file.path;
        if (!next_temporary_name(file.final_path, folder_length(file.final_path), seed, file.path)) {
            return false;
        }
        // Not shared for deleting: no one else can move it away while it is written.
        const HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            file_identity identity{};
            BY_HANDLE_FILE_INFORMATION information{};
            if (!identify(handle, identity, information)) {
                CloseHandle(handle);
                DeleteFileA(path);
                return false;
            }
            file.replacing = true;
            file.ordinary = true;
            file.identity = identity;
            file.stream = stream_over(handle, _O_WRONLY, "wb");
            if (file.stream == nullptr) {
                DeleteFileA(path);
                return false;
            }
            file.pending = true;
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    return false;
}

}  // namespace

bool open_object_file(const char* path, object_file& file)
{
    // Without FILE_FLAG_BACKUP_SEMANTICS, CreateFile refuses a directory.
    const HANDLE handle = CreateFileA(path, GENERIC_READ, shared_access, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!identify(handle, file.identity, information)) {
        CloseHandle(handle);
        return false;
    }
    file.stream = stream_over(handle, _O_RDONLY, "rb");
    return file.stream != nullptr;
}

bool open_program_file(const char* path, const object_file& input, const content_digest& input_contents,
                       program_file& file)
{
    // The full path: wine's ReplaceFile takes no relative one.
    const DWORD length = GetFullPathNameA(path, sizeof file.final_path, file.final_path, nullptr);
    if (length == 0 || length >= sizeof file.final_path) {
        return open_in_place(path, input, input_contents, file);
    }
    // Opened for writing, without truncation, to see what the output is and
    // that it may be written, before anything changes.
    const HANDLE handle = CreateFileA(path, GENERIC_WRITE, shared_access, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            return false;
        }
        return open_replacement(file) || open_in_place(path, input, input_contents, file);
    }
    file_identity identity{};
    BY_HANDLE_FILE_INFORMATION information{};
    if (!identify(handle, identity, information) ||
        refused(path, handle, identity, information, input, input_contents)) {
        CloseHandle(handle);
        return false;
    }
    // Devices and pipes are written as they are, and never removed; other
    // hard links keep sharing the file only when it is written in place.
    if (identity.device == no_volume || information.nNumberOfLinks > 1) {
        std::memcpy(file.path, file.final_path, sizeof file.path);
        return write_in_place(handle, identity, file);
    }
    CloseHandle(handle);
    return open_replacement(file) || open_in_place(path, input, input_contents, file);
}

bool finish_program_file(program_file& file)
{
    const bool closed = std::fclose(file.stream) == 0;
    file.stream = nullptr;
    if (!closed) {
        return false;
    }
    // ReplaceFile keeps the old file's attributes and access rights; an
    // output that has gone meanwhile is simply moved into place.
    if (file.replacing &&
        !ReplaceFileA(file.final_path, file.path, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                      nullptr) &&
        (GetLastError() != ERROR_FILE_NOT_FOUND ||
         !MoveFileExA(file.path, file.final_path, MOVEFILE_REPLACE_EXISTING))) {
        return false;
    }
    file.pending = false;
    return true;
}

void discard_program_file(program_file& file)
{
    if (!give_up_program_file(file)) {
        return;
    }
    // Removed through a handle that is known to be the file written, never
    // by a name that another file may have taken meanwhile.
    const HANDLE handle = CreateFileA(file.path, DELETE | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return;
    }
    file_identity identity{};
    BY_HANDLE_FILE_INFORMATION information{};
    if (identify(handle, identity, information) && same_file(identity, file.identity)) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
    }
    CloseHandle(handle);
}
