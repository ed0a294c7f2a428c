/*
 * Copies up to eight bytes of the inner source into a head, then replays the stream in its order:
 * the head, what was left of the last block, then the inner source's further blocks or the ending
 * already met.
 */
#include "peeked_source.h"

#include <cstring>

peeked_source::peeked_source(byte_source& inner) : inner_(inner)
{
    // A pipe may give fewer bytes a read than the head holds.
    while (head_count_ < peeked_bytes_most) {
        const byte_block block = inner_.next_block();
        if (block.count == 0) {
            ended_ = true;
            ending_ = block;
            return;
        }
        const std::size_t room = peeked_bytes_most - head_count_;
        const std::size_t taken = block.count < room ? block.count : room;
        std::memcpy(head_ + head_count_, block.bytes, taken);
        head_count_ += taken;
        if (taken < block.count) {
            // A first block of 100 bytes gives 8 to the head and leaves 92 here. They still lie in
            // inner's block, so next_block hands them out before it reads inner again.
            rest_ = {block.bytes + taken, block.count - taken, 0, 0};
        }
    }
}

byte_block peeked_source::next_block()
{
    if (!head_given_) {
        head_given_ = true;
        if (head_count_ > 0) {
            return {head_, head_count_, 0, 0};
        }
    }
    if (rest_.count > 0) {
        const byte_block rest = rest_;
        rest_.count = 0;
        return rest;
    }
    return ended_ ? ending_ : inner_.next_block();
}
