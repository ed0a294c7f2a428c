// Windows names its files by full path, and keeps a replaced file's
// attributes and access rights itself: ReplaceFile carries them over.
#include "file_system.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

namespace {

// The few Windows errors a user may meet here, in errno's terms.
int error_number(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    default:
        return EIO;
    }
}

int last_error()
{
    return error_number(GetLastError());
}

HANDLE handle_of(native_file file)
{
    return reinterpret_cast<HANDLE>(file);
}

// Shared for writing too, so that an output naming the same file can still be
// opened and then recognised, rather than failing for a reason of its own.
constexpr DWORD shared_access = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Windows counts its times in 100 nanoseconds since 1601; the facts count
// nanoseconds since 1970.
constexpr unsigned long long windows_epoch_to_unix = 116444736000000000ull;

unsigned long long since_1970(unsigned long long windows_time)
{
    return windows_time > windows_epoch_to_unix ? (windows_time - windows_epoch_to_unix) * 100 : 0;
}

// False when the handle is a disk file that cannot tell which file it is.
// Devices and pipes have no identity to compare.
bool identify(HANDLE handle, file_facts& facts)
{
    facts.identity = {unknown_device, 0};
    facts.kind = file_kind::other;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        return true;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) {
        return false;
    }
    facts.kind = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? file_kind::directory
                                                                                : file_kind::regular;
    facts.identity = {
        information.dwVolumeSerialNumber,
        (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
    facts.size =
        (static_cast<unsigned long long>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    facts.link_count = information.nNumberOfLinks;
    // A file system without change times (FAT) gives none: 0, whole seconds,
    // so that the bytes are compared.
    FILE_BASIC_INFO basic{};
    facts.changed = GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)
                        ? since_1970(static_cast<unsigned long long>(basic.ChangeTime.QuadPart))
                        : 0;
    return true;
}

bool is_file(HANDLE handle, const file_identity& identity)
{
    file_facts facts{};
    return identify(handle, facts) && same_identity(facts.identity, identity);
}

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

file_problem own_stream(HANDLE output)
{
    if (GetFileType(output) != FILE_TYPE_DISK) {
        return file_problem::none;
    }
    const struct {
        DWORD stream;
        file_problem cause;
    } streams[] = {{STD_OUTPUT_HANDLE, file_problem::is_standard_output},
                   {STD_ERROR_HANDLE, file_problem::is_standard_error}};
    for (const auto& s : streams) {
        const HANDLE handle = GetStdHandle(s.stream);
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
            same_file_id(handle, output)) {
            return s.cause;
        }
    }
    return file_problem::none;
}

// The folder part of a path with its last separator.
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

// What cannot be opened for writing: a folder, or a file that may not be
// written (read-only, or its rights).
file_failure look_without_writing(const char* path, file_facts& facts)
{
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        facts.kind = file_kind::directory;
        return {};
    }
    const HANDLE handle = CreateFileA(path, FILE_READ_ATTRIBUTES, shared_access | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return system_failure(EACCES);
    }
    const bool known = identify(handle, facts);
    facts.own_stream = own_stream(handle);
    CloseHandle(handle);
    facts.not_writable = EACCES;
    return known ? file_failure{} : system_failure(EACCES);
}

// A handle just opened for reading, as the object file: what it is.
file_failure take_for_reading(HANDLE handle, native_file& file, file_kind& kind, file_identity& identity)
{
    file_facts facts{};
    if (!identify(handle, facts)) {
        const int error = last_error();
        CloseHandle(handle);
        return system_failure(error);
    }
    kind = facts.kind;
    identity = facts.identity;
    file = reinterpret_cast<native_file>(handle);
    return {};
}

}  // namespace

file_failure open_for_reading(const char* path, native_file& file, file_kind& kind, file_identity& identity)
{
    // Without FILE_FLAG_BACKUP_SEMANTICS, CreateFile refuses a directory.
    const HANDLE handle = CreateFileA(path, GENERIC_READ, shared_access, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesA(path);
        const bool folder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        return system_failure(folder ? EISDIR : error_number(error));
    }
    return take_for_reading(handle, file, kind, identity);
}

file_failure open_standard_input(native_file& file, file_kind& kind, file_identity& identity)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE || input == nullptr) {
        return system_failure(EBADF);
    }
    // A handle of its own, which closing leaves standard input's open.
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (!DuplicateHandle(GetCurrentProcess(), input, GetCurrentProcess(), &handle, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        return system_failure(last_error());
    }
    file_facts facts{};
    if (!identify(handle, facts)) {
        // Wine gives a file that a POSIX parent opened as standard input no
        // file information: it is read as a pipe is, known by its bytes
        // alone.
        facts.kind = file_kind::other;
        facts.identity = {unknown_device, 0};
    }
    kind = facts.kind;
    identity = facts.identity;
    file = reinterpret_cast<native_file>(handle);
    return {};
}

long long read_some(native_file file, unsigned char* bytes, std::size_t count)
{
    // The bytes as they are: CR LF and 0x1A are data.
    const DWORD wanted = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    DWORD got = 0;
    if (ReadFile(handle_of(file), bytes, wanted, &got, nullptr)) {
        return got;
    }
    // A pipe whose writer has gone has simply ended.
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE) {
        return 0;
    }
    errno = error_number(error);
    return -1;
}

namespace {
namespace calls {

file_failure find_output(const char* path, file_place& place, file_facts& facts)
{
    place = file_place{};
    facts = file_facts{};
    // The full path: wine's ReplaceFile takes no relative one.
    const DWORD length = GetFullPathNameA(path, sizeof place.name, place.name, nullptr);
    if (length == 0 || length >= sizeof place.name) {
        return system_failure(length == 0 ? last_error() : ENAMETOOLONG);
    }
    place.last_component = folder_length(place.name);
    // Opened for writing, without truncation, to see what the output is and
    // that it may be written, before anything changes.
    // Its attributes read too: the change time is one.
    const HANDLE handle = CreateFileA(place.name, GENERIC_WRITE | FILE_READ_ATTRIBUTES, shared_access,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            return {};
        }
        return error == ERROR_ACCESS_DENIED ? look_without_writing(place.name, facts)
                                            : system_failure(error_number(error));
    }
    const bool known = identify(handle, facts);
    const int error = known ? 0 : last_error();
    facts.own_stream = own_stream(handle);
    CloseHandle(handle);
    return known ? file_failure{} : system_failure(error);
}

// What is at path now, by its name, as find_output reaches it: Windows holds
// no file open between the looks.
int look_at(const char* path, file_facts& facts)
{
    const HANDLE handle = CreateFileA(path, FILE_READ_ATTRIBUTES, shared_access | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return last_error();
    }
    const bool known = identify(handle, facts);
    const int error = known ? 0 : last_error();
    CloseHandle(handle);
    return error;
}

contents_read read_contents(const file_place& place, const file_identity& expected, contents_reader& reader)
{
    const HANDLE handle = CreateFileA(place.name, GENERIC_READ, shared_access, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return contents_read::not_opened;
    }
    if (!is_file(handle, expected)) {
        CloseHandle(handle);
        return contents_read::cut_short;
    }
    unsigned char buffer[16384];
    DWORD count = 0;
    bool read = true;
    while ((read = ReadFile(handle, buffer, sizeof buffer, &count, nullptr) != 0) && count > 0 &&
           reader.take(buffer, count)) {
    }
    CloseHandle(handle);
    return read ? contents_read::whole : contents_read::cut_short;
}

file_failure create_beside(const file_place&, const char* name, native_file& file, file_facts& created)
{
    // Not shared for deleting: no one else can move it away while it is written.
    const HANDLE handle = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return system_failure(last_error());
    }
    created = file_facts{};
    if (!identify(handle, created)) {
        const int error = last_error();
        CloseHandle(handle);
        DeleteFileA(name);
        return system_failure(error);
    }
    file = reinterpret_cast<native_file>(handle);
    return {};
}

file_failure open_in_place(const file_place& place, const file_facts& old, native_file& file, file_facts& now)
{
    // An ordinary file is not shared for writing while it is written in
    // place: another run cannot open it meanwhile, and the two never mix.
    const DWORD sharing = old.kind == file_kind::regular ? FILE_SHARE_READ : shared_access;
    const HANDLE handle = CreateFileA(place.name, GENERIC_WRITE | FILE_READ_ATTRIBUTES, sharing, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return system_failure(last_error());
    }
    if (old.identity.device != unknown_device && !is_file(handle, old.identity)) {
        CloseHandle(handle);
        return {file_problem::changed_while_opened, 0};
    }
    now = old;
    identify(handle, now);
    file = reinterpret_cast<native_file>(handle);
    return {};
}

int set_length(HANDLE handle, unsigned long long length)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end) ? 0 : last_error();
}

int reserve_length(native_file file, unsigned long long old_length, unsigned long long length)
{
    if (length <= old_length) {
        return 0;
    }
    const int error = set_length(handle_of(file), length);
    if (error != 0) {
        set_length(handle_of(file), old_length);
    }
    return error;
}

int write_whole(native_file file, const unsigned char* bytes, std::size_t count)
{
    while (count > 0) {
        const DWORD piece = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
        DWORD written = 0;
        if (!WriteFile(handle_of(file), bytes, piece, &written, nullptr)) {
            return last_error();
        }
        if (written == 0) {
            return EIO;
        }
        bytes += written;
        count -= written;
    }
    return 0;
}

int cut_to_length(native_file file, unsigned long long length)
{
    return set_length(handle_of(file), length);
}

file_failure put_where_nothing_is(const file_place& place, const char* name)
{
    // Where nothing was, nothing is replaced: a file that came meanwhile
    // stays.
    if (MoveFileExA(name, place.name, 0)) {
        return {};
    }
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS
               ? file_failure{file_problem::changed_while_written, 0}
               : system_failure(error_number(error));
}

int rename_over_output(const file_place& place, const char* name)
{
    // ReplaceFile keeps the old file's attributes and access rights. An old
    // output that is no longer there was taken away meanwhile: nothing is
    // put at its name, as on Linux.
    if (ReplaceFileA(place.name, name, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        return 0;
    }
    return last_error();
}

removal remove_if_still(const file_place&, const char* name, const file_facts& expected)
{
    // Removed through a handle that is known to be the file written, never
    // by a name that another file may have taken meanwhile.
    const HANDLE handle = CreateFileA(name, DELETE | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const int error = last_error();
        return error == ENOENT ? removal{removal::outcome::gone, 0}
                               : removal{removal::outcome::not_looked_at, error};
    }
    removal outcome{removal::outcome::another_file, 0};
    if (is_file(handle, expected.identity)) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        outcome = SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition)
                      ? removal{removal::outcome::removed, 0}
                      : removal{removal::outcome::not_removed, last_error()};
    }
    CloseHandle(handle);
    return outcome;
}

unsigned long long temporary_name_seed()
{
    return GetCurrentProcessId() * 0x9E3779B97F4A7C15ull ^ GetTickCount64();
}

}  // namespace calls
}  // namespace

namespace {

// Windows keeps a replaced file's owner, attributes and access rights itself
// (ReplaceFile), and has no set-ID bits: those calls have nothing to do.
class windows_file_system final : public file_system {
public:
    runner_ids runner() override { return {}; }
    file_failure find_output(const char* path, file_place& place, file_facts& facts) override
    {
        return calls::find_output(path, place, facts);
    }
    void release_place(file_place&) override {}
    attribute_state attributes_of(const file_place&) override { return attribute_state::none; }
    // Windows folders have no append-only or immutable flag to ask.
    folder_flags flags_of_folder(const file_place&) override { return folder_flags::unknown; }
    contents_read read_contents(const file_place& place, const file_identity& expected,
                                contents_reader& reader) override
    {
        return calls::read_contents(place, expected, reader);
    }
    file_failure create_beside(const file_place& place, const char* name, unsigned int, native_file& file,
                               file_facts& created) override
    {
        return calls::create_beside(place, name, file, created);
    }
    file_failure open_in_place(const file_place& place, const file_facts& old, native_file& file,
                               file_facts& now) override
    {
        return calls::open_in_place(place, old, file, now);
    }
    int reserve_length(native_file file, unsigned long long old_length, unsigned long long length) override
    {
        return calls::reserve_length(file, old_length, length);
    }
    int write_at(native_file file, unsigned long long offset, const unsigned char* bytes,
                 std::size_t count) override
    {
        // A pipe or a console has no position: written in order.
        if (GetFileType(handle_of(file)) == FILE_TYPE_DISK) {
            LARGE_INTEGER position{};
            position.QuadPart = static_cast<LONGLONG>(offset);
            if (!SetFilePointerEx(handle_of(file), position, nullptr, FILE_BEGIN)) {
                return last_error();
            }
        }
        return calls::write_whole(file, bytes, count);
    }
    int cut_to_length(native_file file, unsigned long long length) override
    {
        return calls::cut_to_length(file, length);
    }
    int close(native_file file) override { return close_file(file); }
    int set_owner(native_file, const unsigned long long*, unsigned long long) override { return 0; }
    bool copy_attributes(const file_place&, native_file, attribute_judge) override { return true; }
    int set_mode(native_file, unsigned int) override { return 0; }
    int flush(native_file file) override { return FlushFileBuffers(handle_of(file)) ? 0 : last_error(); }
    int length_of(native_file file, unsigned long long& length) override
    {
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle_of(file), &size)) {
            return last_error();
        }
        length = static_cast<unsigned long long>(size.QuadPart);
        return 0;
    }
    file_failure look_again(const file_place& place, file_facts& now) override
    {
        const int error = calls::look_at(place.name, now);
        if (error == 0) {
            return {};
        }
        return error == ENOENT ? file_failure{file_problem::changed_while_written, 0} : system_failure(error);
    }
    int look_beside(const file_place& place, const char* name, file_facts& facts) override
    {
        return calls::look_at(name != nullptr ? name : place.name, facts);
    }
    file_failure put_where_nothing_is(const file_place& place, const char* name) override
    {
        return calls::put_where_nothing_is(place, name);
    }
    // Windows swaps no two names in one step: the policy looks, then
    // replaces.
    int exchange_with_output(const file_place&, const char*) override { return EINVAL; }
    int rename_over_output(const file_place& place, const char* name) override
    {
        return calls::rename_over_output(place, name);
    }
    removal remove_if_still(const file_place& place, const char* name, const file_facts& expected) override
    {
        return calls::remove_if_still(place, name, expected);
    }
    // Windows needs none: it has no exchange, after which the file that came
    // out must be the one judged.
    file_failure hold_output(file_place& place, file_facts& now) override { return look_again(place, now); }
    int remove_beside(const file_place&, const char* name) override
    {
        return DeleteFileA(name) ? 0 : last_error();
    }
    // A console's Ctrl-C ends the tool without a handler of its own: the
    // temporary file may stay, as after a kill.
    void hold_ending_signals(bool) override {}
    unsigned long long temporary_name_seed() override { return calls::temporary_name_seed(); }
};

}  // namespace

file_system& platform_file_system()
{
    static windows_file_system files;
    return files;
}

int close_file(native_file file)
{
    return CloseHandle(handle_of(file)) ? 0 : last_error();
}
