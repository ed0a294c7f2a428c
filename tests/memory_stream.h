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
    // block_size: the most bytes a block holds.
    explicit memory_source(std::string bytes, std::size_t fail_at = std::string::npos,
                           std::size_t block_size = std::string::npos)
        : bytes_(std::move(bytes)), fail_at_(fail_at), block_size_(block_size)
    {
    }

    byte_block next_block() override
    {
        const std::size_t end = fail_at_ < bytes_.size() ? fail_at_ : bytes_.size();
        const auto* at = reinterpret_cast<const unsigned char*>(bytes_.data()) + position_;
        if (position_ >= end) {
            return {at, 0, position_ >= fail_at_ ? read_failed : end_of_input};
        }
        const std::size_t count = end - position_ < block_size_ ? end - position_ : block_size_;
        position_ += count;
        return {at, count, 0};
    }

private:
    std::string bytes_;
    std::size_t fail_at_;
    std::size_t block_size_;
    std::size_t position_ = 0;
};

// Whether a sink hands the writer the place of its next bytes, as the
// command line's output file does, or only takes bytes written to it.
enum class sink_space : unsigned char { not_given, given };

class memory_sink final : public byte_sink {
public:
    // capacity: how many bytes are accepted before every write fails.
    explicit memory_sink(std::size_t capacity = std::string::npos, sink_space gives = sink_space::not_given)
        : capacity_(capacity), gives_(gives)
    {
    }

    // Takes what there is space for, and fails if that is not all.
    bool write_bytes(const unsigned char* given, std::size_t count) override
    {
        const std::size_t taken = count < capacity_left() ? count : capacity_left();
        bytes.append(reinterpret_cast<const char*>(given), taken);
        return taken == count;
    }

    unsigned char* reserve(std::size_t count) override
    {
        if (gives_ == sink_space::not_given || count > capacity_left()) {
            return nullptr;
        }
        const std::size_t at = bytes.size();
        // Not zeros: a writer that leaves a byte of its space unfilled shows.
        bytes.append(count, '\xA5');
        return reinterpret_cast<unsigned char*>(&bytes[at]);
    }

    std::string bytes;

private:
    std::size_t capacity_left() const { return bytes.size() < capacity_ ? capacity_ - bytes.size() : 0; }

    std::size_t capacity_;
    sink_space gives_;
};

#endif
