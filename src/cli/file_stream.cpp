/*
 * Reads a buffer at a time and digests each block late; an end or a failure, once met, is kept and
 * stops further reading.
 */
#include "file_stream.h"

#include <cerrno>

file_source::file_source(native_file file, bool ordinary_file) : file_(file), ordinary_file_(ordinary_file) {}

byte_block file_source::next_block()
{
    if (ending_ != 0) {
        return {buffer_, 0, ending_, read_error_};
    }
    digest();
    const long long count = read_some(file_, buffer_, sizeof buffer_);
    if (count <= 0) {
        ending_ = count == 0 ? end_of_input : read_failed;
        read_error_ = count == 0 ? 0 : errno;
        return {buffer_, 0, ending_, read_error_};
    }
    const auto size = static_cast<std::size_t>(count);
    // A 100-byte file hands out its bytes now, and the next call returns the end without reading.
    if (ordinary_file_ && size < sizeof buffer_) {
        ending_ = end_of_input;
    }
    not_digested_ = size;
    return {buffer_, size, 0};
}

const content_digest& file_source::digest()
{
    add_to_digest(digest_, buffer_, not_digested_);
    // Zeroed so that no byte is counted twice.
    not_digested_ = 0;
    return digest_;
}
