/*
 * Checks a program file through the link library's parsed view of it, and then directly on its raw
 * bytes for what that view leaves out. check_program_file gathers the differences into one list
 * rather than stopping at the first, and hands the file's single variable to check_variable, which
 * appends to the same list. read_expectation supplies the other side of the comparison, turning a
 * saved name and body into an expected_program.
 */
#include "program_file_check.h"

#include "expected_program_file.h"
#include "program_file_layout.h"

// The library's headers are C, with C's restrict, which C++ spells __restrict.
#define restrict __restrict
#include <tifiles.h>
#undef restrict

#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string, so the size comparison in check_program_file
// reports it as a file of 0 bytes.
std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string hex(unsigned value)
{
    std::ostringstream text;
    text << "0x" << std::hex << std::uppercase << value;
    return text.str();
}

std::string library_message(int error)
{
    // The library allocates the text, so it is copied into a std::string before the library's own
    // function frees it.
    char* message = nullptr;
    tifiles_error_get(error, &message);
    std::string text = message != nullptr ? message : "no message";
    if (message != nullptr) {
        tifiles_error_free(message);
    }
    return text;
}

void check_variable(const VarEntry& entry, const expected_program& expected, std::vector<std::string>& faults)
{
    const unsigned type = expected.unprotected ? unprotected_program_type : protected_program_type;
    if (entry.type != type) {
        faults.push_back("type " + hex(entry.type) + ", not " + hex(type));
    }
    if (entry.version != version_written) {
        faults.push_back("version " + hex(entry.version) + ", not " + hex(version_written));
    }
    if (expected.archived && entry.attr != ATTRB_ARCHIVED) {
        faults.push_back("attribute " + std::to_string(entry.attr) + ", not archived");
    } else if (!expected.archived && entry.attr != ATTRB_NONE) {
        faults.push_back("attribute " + std::to_string(entry.attr) + ", not 0 (in RAM)");
    }
    // The library keeps the name as a C string: up to the first zero byte.
    const std::string expected_name = expected.name.substr(0, expected.name.find('\0'));
    if (entry.name != expected_name) {
        faults.push_back("name \"" + std::string(entry.name) + "\", not \"" + expected_name + "\"");
    }
    // Built from pointer and size, since the data may hold zero bytes, as in the high byte of a
    // short program's length.
    const std::string data(reinterpret_cast<const char*>(entry.data), entry.size);
    const std::string wanted = variable_data(expected.body);
    if (data.size() != wanted.size()) {
        faults.push_back("variable data of " + std::to_string(data.size()) + " bytes, not " +
                         std::to_string(wanted.size()));
    } else if (data != wanted) {
        // The sizes are equal here, so the two strings differ at some byte and the loop below
        // stops inside them. If the length word in bytes 0 and 1 matches, the search starts at 2:
        // with only the body's third byte wrong, the message names the body and byte 4.
        const std::size_t first = data.compare(0, 2, wanted, 0, 2) != 0 ? 0 : 2;
        std::size_t at = first;
        while (data[at] == wanted[at]) {
            ++at;
        }
        faults.push_back(std::string(first == 0 ? "program length" : "body") +
                         " differs at variable data byte " + std::to_string(at));
    }
}

// Once per process; it returns how many users the library has, not an error.
void start_library()
{
    static const int users = tifiles_library_init();
    static_cast<void>(users);
}

}  // namespace

std::vector<std::string> check_program_file(const std::string& path, const expected_program& expected)
{
    std::vector<std::string> faults;
    start_library();
    FileContent* content = tifiles_content_create_regular(CALC_TI83P);
    if (content == nullptr) {
        return {"the file library has no room for a file"};
    }
    const int error = tifiles_file_read_regular(path.c_str(), content);
    if (error != 0) {
        // After some failed reads the library has already freed parts of the
        // content, and deleting it again would crash: it is left alone.
        faults.push_back("not read by the file library: " + library_message(error));
    } else {
        if (content->model != CALC_TI83P) {
            faults.push_back("read as calculator model " + std::to_string(content->model));
        }
        if (content->comment != expected.comment) {
            faults.push_back("comment \"" + std::string(content->comment) + "\", not \"" + expected.comment +
                             "\"");
        }
        if (content->stored_checksum != content->checksum) {
            faults.push_back("stored checksum " + hex(content->stored_checksum) + ", computed " +
                             hex(content->checksum));
        }
        // The tests run from left to right, so entries[0] is looked at only when the count is 1
        // and the array exists.
        if (content->num_entries != 1 || content->entries == nullptr || content->entries[0] == nullptr) {
            faults.push_back(std::to_string(content->num_entries) + " variables, not 1");
        } else {
            check_variable(*content->entries[0], expected, faults);
        }
        tifiles_content_delete_regular(content);
    }

    // What the library does not look at: bytes behind the checksum, and the
    // name bytes after the first zero.
    const std::string bytes = file_bytes(path);
    // Runs after a failed read too. The name is compared only when the size is right, which keeps
    // name_offset within the bytes. The comparison takes name_size bytes, so expected.name must be
    // filled up with zeros to that full width.
    if (bytes.size() != bytes_around_body + expected.body.size()) {
        faults.push_back("file of " + std::to_string(bytes.size()) + " bytes, not " +
                         std::to_string(bytes_around_body + expected.body.size()));
    } else if (bytes.compare(name_offset, name_size, expected.name) != 0) {
        faults.push_back("name field differs after its characters");
    }
    return faults;
}

bool read_expectation(const std::string& path, expected_program& expected)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    const std::string bytes = file_bytes(path);
    if (bytes.size() < name_size) {
        return false;
    }
    expected.name = bytes.substr(0, name_size);
    // A file of exactly name_size bytes gives an empty body. The other fields of expected keep
    // what the caller set.
    expected.body = bytes.substr(name_size);
    return true;
}
