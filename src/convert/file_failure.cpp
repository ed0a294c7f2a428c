/*
 * Turns the reasons a file could not be used, and the state a failed write left the output in,
 * into fixed phrases for a message. System errors go through a table of errno values first, the
 * tool's own reasons through a switch. Nothing is formatted or allocated here, and where there is
 * nothing to tell the result is a null pointer instead of a phrase.
 */
#include "file_failure.h"

#include <cerrno>
#include <cstring>

namespace {

// Pairs an errno value with its wording; the values come from the platform's own macros, so the
// numbers may differ between systems while the text does not.
struct system_reason {
    int error;
    const char* text;
};

// The reasons met when opening, reading and writing files, worded alike on
// every platform: a Windows build gives its own errors these errno values.
const system_reason system_reasons[] = {
    {ENOENT, "No such file or directory"},
    {EACCES, "Permission denied"},
    {EPERM, "Operation not permitted"},
    {EISDIR, "Is a directory"},
    {ENOTDIR, "Not a directory"},
    {ENOSPC, "No space left on device"},
    {EFBIG, "File too large"},
    {EROFS, "Read-only file system"},
    {ENAMETOOLONG, "File name too long"},
    {ELOOP, "Too many levels of symbolic links"},
    {EMFILE, "Too many open files"},
    {ENFILE, "Too many open files in system"},
    {EIO, "Input/output error"},
    {EBUSY, "Device or resource busy"},
    {ETXTBSY, "Text file busy"},
    {EEXIST, "File exists"},
    {EXDEV, "Invalid cross-device link"},
    {EINVAL, "Invalid argument"},
    {ENOMEM, "Cannot allocate memory"},
    {ENXIO, "No such device or address"},
    {ENODEV, "No such device"},
    {EPIPE, "Broken pipe"},
    {EBADF, "Bad file descriptor"},
    {EOPNOTSUPP, "Operation not supported"},
};

// Searches the table in order and returns the first match. Its texts are string literals, which
// stay valid for the whole run.
const char* describe_system_error(int error)
{
    for (const system_reason& reason : system_reasons) {
        if (reason.error == error) {
            return reason.text;
        }
    }
    // An error outside the table gets the C library's wording, which can vary by platform and
    // locale. That text may sit in a buffer which a later strerror call overwrites, so use or copy
    // it before then.
    return std::strerror(error);
}

}  // namespace

// The tool's own phrases have no subject: they read on from the file's name, which the caller
// supplies. Check the result for null before printing it, since none has no phrase.
const char* describe_file_failure(const file_failure& failure)
{
    switch (failure.cause) {
    case file_problem::system_error:
        return describe_system_error(failure.system_error);
    case file_problem::is_the_input:
        return "is the input file";
    case file_problem::is_standard_output:
        return "is standard output";
    case file_problem::is_standard_error:
        return "is standard error";
    case file_problem::dangling_link:
        return "is a dangling symbolic link";
    case file_problem::changed_while_opened:
        return "was changed by another program while it was being opened";
    case file_problem::not_a_calculator_file:
        return "is not a calculator file: not replaced; remove it first or name the output NAME.8xp";
    case file_problem::is_a_calculator_file:
        return "is a calculator file, which the machine code would replace: not replaced; remove it first or "
               "name the output NAME.bin";
    case file_problem::not_named_as_machine_code:
        return "is not named as machine code: not replaced; remove it first or name the output NAME.bin";
    case file_problem::is_a_block_device:
        return "is a block device: not written";
    case file_problem::changed_while_written:
        return "was changed by another program while the program file was being written: not replaced";
    case file_problem::not_readable_to_keep:
        return "cannot be read, so its old content could not be put back: not written in place";
    case file_problem::link_not_followed:
        return "is a symbolic link that cannot be followed to its end: not written";
    case file_problem::none:
        break;
    }
    // Reached for none; the switch has no default, so a compiler that warns about unhandled
    // enumerators can point out a file_problem added without a phrase.
    return nullptr;
}

// Tells what the output holds after a failure, from the whole new program to a mix of old and new.
// Null means that the file is as it was.
const char* describe_output_left(output_left after)
{
    switch (after) {
    case output_left::new_program:
        return "closing it failed after the new program was written and flushed: it holds the new program";
    case output_left::old_not_cut_back:
        return "its old content is back, but what followed it could not be cut off";
    case output_left::part_new:
        return "its old content could not be put back: it holds part of the new program";
    case output_left::as_it_was:
        break;
    }
    return nullptr;
}
