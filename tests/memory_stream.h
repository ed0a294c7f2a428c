// Byte streams over memory, for feeding the reader and catching the writer.
#ifndef VEZ3K_TESTS_MEMORY_STREAM_H
#define VEZ3K_TESTS_MEMORY_STREAM_H

#include "convert/byte_stream.h"

#include <cstddef>
#include <string>
#include <utility>

class memory_source final : public byte_source {
public:
    // fail_at: the position at which reading fails, or npos to end normally.
    explicit memory_source(std::string bytes, std::size_t fail_at = std::string::npos)
        : bytes_(std::move(bytes)), fail_at_(fail_at)
    {
    }

    int next_byte() override
    {
        if (position_ >= fail_at_) {
            return read_failed;
        }
        if (position_ >= bytes_.size()) {
            return end_of_input;
        }
        return static_cast<unsigned char>(bytes_[position_++]);
    }

private:
    std::string bytes_;
    std::size_t fail_at_;
    std::size_t position_ = 0;
};

class memory_sink final : public byte_sink {
public:
    // room: how many bytes are accepted before every write fails.
    explicit memory_sink(std::size_t room = std::string::npos) : room_(room) {}

    bool put_byte(unsigned char byte) override
    {
        if (bytes.size() >= room_) {
            return false;
        }
        bytes.push_back(static_cast<char>(byte));
        return true;
    }

    std::string bytes;

private:
    std::size_t room_;
};

#endif
