// The object file as a byte stream, read straight into a buffer of its own so
// that a whole object file moves in a handful of system calls.
#ifndef VEZ3K_CLI_FILE_STREAM_H
#define VEZ3K_CLI_FILE_STREAM_H

#include "content_digest.h"
#include "convert/byte_stream.h"
#include "file_system.h"

#include <cstddef>

constexpr std::size_t file_stream_buffer_size = 131072;

class file_source final : public byte_source, public input_contents {
public:
    // An ordinary file has ended where a read gives less than was asked:
    // it is not read once more to be told so.
    file_source(native_file file, bool ordinary_file);
    byte_block next_block() override;
    // Every byte read from the file so far. The last block read is counted
    // into the digest only when the next read would overwrite it, or when
    // the digest is asked for.
    std::uint64_t size() const override { return digest_.size + not_digested_; }
    const content_digest& digest() override;

private:
    native_file file_;
    bool ordinary_file_;
    content_digest digest_{};
    std::size_t not_digested_ = 0;  // of the bytes in the buffer
    int ending_ = 0;                // end_of_input or read_failed once met: what every later call returns
    int read_error_ = 0;
    unsigned char buffer_[file_stream_buffer_size];
};

#endif
