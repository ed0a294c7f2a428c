// A fingerprint of a file's bytes, taken as they pass, so that two files can
// be found to hold the same bytes without keeping either of them.
#ifndef VEZ3K_CLI_CONTENT_DIGEST_H
#define VEZ3K_CLI_CONTENT_DIGEST_H

#include <cstddef>
#include <cstdint>

struct content_digest {
    std::uint64_t size;
    std::uint64_t hash;
    // The bytes of the last word, not yet counted into the hash.
    unsigned char tail[8];
    std::size_t tail_length;
};

// Counts the bytes in, in order. The result does not depend on how the bytes
// were cut into pieces: a file read in any chunks gives the same digest.
void add_to_digest(content_digest& digest, const unsigned char* bytes, std::size_t count);

// True when both digests very probably come from the same bytes.
bool same_digest(const content_digest& a, const content_digest& b);

// The bytes of an input as far as they were read: their count at once, their
// digest only when asked, as it is only where the output could be the input.
class input_contents {
public:
    virtual std::uint64_t size() const = 0;
    virtual const content_digest& digest() = 0;

protected:
    ~input_contents() = default;
};

#endif
