// An input whose first bytes are looked at before it is read: --listing
// tells a program file by its signature, then reads the same bytes as a
// program file, object text or machine code, from a pipe as from a file.
#ifndef VEZ3K_CLI_PEEKED_SOURCE_H
#define VEZ3K_CLI_PEEKED_SOURCE_H

#include "convert/byte_stream.h"

#include <cstddef>

constexpr std::size_t peeked_bytes_most = 8;

class peeked_source final : public byte_source {
public:
    // Reads up to peeked_bytes_most bytes from inner at once, fewer only
    // where the input ends or a read fails first.
    explicit peeked_source(byte_source& inner);
    const unsigned char* head() const { return head_; }
    std::size_t head_count() const { return head_count_; }
    // Every byte of inner, the peeked ones first, then its ending.
    byte_block next_block() override;

private:
    byte_source& inner_;
    unsigned char head_[peeked_bytes_most];
    std::size_t head_count_ = 0;
    bool head_given_ = false;
    // What is left of inner's last block after the head, valid until inner
    // is read again.
    byte_block rest_{};
    // inner's block of no bytes, once it gave one while peeking.
    bool ended_ = false;
    byte_block ending_{};
};

#endif
