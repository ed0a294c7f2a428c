/*
 * Checks that a digest depends on the bytes and their number, not on how they were cut. A helper
 * feeds one digest piece by piece from the first byte to the last. The tests compare the result
 * with that of the same bytes fed at once, and with those of slightly changed bytes.
 */
#include "cli/content_digest.h"

#include "tool_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The digest of the bytes, fed in pieces of the given sizes (the rest last).
content_digest digest_in_pieces(const std::string& bytes, const std::vector<std::size_t>& pieces)
{
    content_digest digest{};
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    for (const std::size_t piece : pieces) {
        add_to_digest(digest, at, piece);
        at += piece;
        // The pieces must not add up to more than the bytes, or this unsigned count would wrap
        // round.
        left -= piece;
    }
    add_to_digest(digest, at, left);
    return digest;
}

const std::string& text = hello_object;  // 32 bytes

TEST(content_digest, does_not_depend_on_how_the_bytes_were_cut)
{
    const content_digest whole = digest_in_pieces(text, {});
    EXPECT_EQ(whole.size, text.size());
    // Among the cuts are an empty piece, and 31 bytes that leave a single one for the last call.
    for (const std::vector<std::size_t>& pieces : std::vector<std::vector<std::size_t>>{
             {1}, {3, 0, 5}, {7, 1, 8}, {9, 9, 9}, {31}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}) {
        EXPECT_TRUE(same_digest(digest_in_pieces(text, pieces), whole)) << "first piece " << pieces[0];
    }
}

TEST(content_digest, tells_other_bytes_apart)
{
    const content_digest whole = digest_in_pieces(text, {});
    // A change in a whole word, one in the tail, and a byte more or less.
    for (const std::size_t position : {std::size_t{0}, std::size_t{13}, text.size() - 1}) {
        std::string changed = text;
        changed[position] ^= 0x01;
        EXPECT_FALSE(same_digest(digest_in_pieces(changed, {}), whole)) << "changed at " << position;
    }
    EXPECT_FALSE(same_digest(digest_in_pieces(text + '\0', {}), whole));
    EXPECT_FALSE(same_digest(digest_in_pieces(text.substr(1), {}), whole));
    // Eight zero bytes against none: the length has to count, not just the content.
    EXPECT_FALSE(same_digest(digest_in_pieces(std::string(8, '\0'), {}), digest_in_pieces("", {})));
}

}  // namespace
