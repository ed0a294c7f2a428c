#include "content_digest.h"

#include <cstring>

namespace {

// Eight bytes at a time: a byte-wise hash would cost more than all the
// reading around it.
std::uint64_t add_word(std::uint64_t hash, const unsigned char* bytes)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
    return hash ^ (hash >> 29);
}

}  // namespace

void add_to_digest(content_digest& digest, const unsigned char* bytes, std::size_t count)
{
    digest.size += count;
    constexpr std::size_t word_size = sizeof digest.tail;
    if (digest.tail_length > 0) {
        const std::size_t taken =
            count < word_size - digest.tail_length ? count : word_size - digest.tail_length;
        std::memcpy(digest.tail + digest.tail_length, bytes, taken);
        digest.tail_length += taken;
        bytes += taken;
        count -= taken;
        if (digest.tail_length < word_size) {
            return;
        }
        digest.hash = add_word(digest.hash, digest.tail);
        digest.tail_length = 0;
    }
    // In a local: the bytes could alias the digest, which would otherwise be
    // stored and read again for every word.
    std::uint64_t hash = digest.hash;
    for (; count >= word_size; bytes += word_size, count -= word_size) {
        hash = add_word(hash, bytes);
    }
    digest.hash = hash;
    std::memcpy(digest.tail, bytes, count);
    digest.tail_length = count;
}

bool same_digest(const content_digest& a, const content_digest& b)
{
    return a.size == b.size && a.hash == b.hash && a.tail_length == b.tail_length &&
           std::memcmp(a.tail, b.tail, a.tail_length) == 0;
}
