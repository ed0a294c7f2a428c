/*
 * Escapes bytes one after another into the caller's buffer, each placed where the one before it
 * ended.
 */
#include "escaped_text.h"

#include "hex_digits.h"

namespace {

std::size_t escape_byte(unsigned char byte, char* out)
{
    const char* named = nullptr;
    // Quote and backslash are printable, so they must be matched here before is_text would pass
    // them unchanged.
    switch (byte) {
    case '\n':
        named = "\\n";
        break;
    case '\r':
        named = "\\r";
        break;
    case '\t':
        named = "\\t";
        break;
    case '\'':
        named = "\\'";
        break;
    case '\\':
        named = "\\\\";
        break;
    default:
        break;
    }
    if (named != nullptr) {
        out[0] = named[0];
        out[1] = named[1];
        return 2;
    }
    if (is_text(byte)) {
        out[0] = static_cast<char>(byte);
        return 1;
    }
    // Two digits every time: 1Bh becomes \x1B and 07h becomes \x07.
    out[0] = '\\';
    out[1] = 'x';
    out[2] = upper_hex_digits[byte >> 4];
    out[3] = upper_hex_digits[byte & 0x0F];
    return 4;
}

}  // namespace

std::size_t escape_bytes(const unsigned char* bytes, std::size_t count, char* out)
{
    std::size_t length = 0;
    for (std::size_t i = 0; i < count; ++i) {
        length += escape_byte(bytes[i], out + length);
    }
    // With a count of 0 this leaves an empty string.
    out[length] = '\0';
    return length;
}
