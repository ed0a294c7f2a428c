#include "file_stream.h"

#include <cerrno>

file_source::file_source(std::FILE* file) : file_(file) {}

byte_block file_source::next_block()
{
    if (ending_ != 0) {
        return {buffer_, 0, ending_};
    }
    errno = 0;
    const std::size_t count = std::fread(buffer_, 1, sizeof buffer_, file_);
    if (count == 0) {
        ending_ = std::ferror(file_) ? read_failed : end_of_input;
        read_error_ = ending_ == read_failed ? errno : 0;
        return {buffer_, 0, ending_};
    }
    add_to_digest(digest_, buffer_, count);
    return {buffer_, count, 0};
}
