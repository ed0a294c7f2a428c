#include "file_stream.h"

#include <cerrno>

file_source::file_source(std::FILE* file) : file_(file) {}

int file_source::next_byte()
{
    if (position_ == count_) {
        if (ending_ != 0) {
            return ending_;
        }
        errno = 0;
        count_ = std::fread(buffer_, 1, sizeof buffer_, file_);
        position_ = 0;
        if (count_ == 0) {
            ending_ = std::ferror(file_) ? read_failed : end_of_input;
            read_error_ = ending_ == read_failed ? errno : 0;
            return ending_;
        }
        add_to_digest(digest_, buffer_, count_);
    }
    return buffer_[position_++];
}
