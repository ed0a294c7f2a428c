// Byte streams over open stdio files, with buffers of their own so that a
// whole object file or program file moves in a handful of system calls.
#ifndef VEZ3K_CLI_FILE_STREAM_H
#define VEZ3K_CLI_FILE_STREAM_H

#include "content_digest.h"
#include "convert/byte_stream.h"

#include <cstddef>
#include <cstdio>

constexpr std::size_t file_stream_buffer_size = 32768;

class file_source final : public byte_source {
public:
    explicit file_source(std::FILE* file);
    int next_byte() override;
    // Every byte read from the file so far.
    const content_digest& digest() const { return digest_; }

private:
    std::FILE* file_;
    content_digest digest_{};
    std::size_t position_ = 0;
    std::size_t count_ = 0;
    int ending_ = 0;  // end_of_input or read_failed once met: what every later call returns
    unsigned char buffer_[file_stream_buffer_size];
};

class file_sink final : public byte_sink {
public:
    explicit file_sink(std::FILE* file);
    bool put_byte(unsigned char byte) override;
    // Hands what is buffered to the file; false if anything failed so far.
    bool flush();

private:
    std::FILE* file_;
    std::size_t count_ = 0;
    bool intact_ = true;
    unsigned char buffer_[file_stream_buffer_size];
};

#endif
