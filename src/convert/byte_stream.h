// The reader and the writer see their files only through these two small
// interfaces, so the tests can feed them bytes in memory and the command line
// can hand them real files.
#ifndef VEZ3K_CONVERT_BYTE_STREAM_H
#define VEZ3K_CONVERT_BYTE_STREAM_H

#include <cstddef>

// Why a source has no byte left: the end of the input, or a read error.
constexpr int end_of_input = -1;
constexpr int read_failed = -2;

// The next bytes of an input, in the source's own buffer.
struct byte_block {
    const unsigned char* bytes;
    std::size_t count;  // 0 once no byte is left
    int ending;         // then end_of_input or read_failed
    // With read_failed: the errno value of the read, 0 when the system did
    // not say why.
    int error = 0;
};

// The input is read a block at a time, so that the reader's work per byte
// is a loop over a buffer, not a call.
class byte_source {
public:
    // At least one byte while any is left, valid until the next call. Once a
    // block of no bytes has been returned, every later call returns the same.
    virtual byte_block next_block() = 0;

protected:
    ~byte_source() = default;
};

// The output is written a block at a time too: the writer hands over the
// file's head, the body and the checksum, not one call per byte.
class byte_sink {
public:
    // False once anything could not be written; later bytes are dropped.
    virtual bool write_bytes(const unsigned char* bytes, std::size_t count) = 0;
    // Space for the next count bytes in a sink that holds its bytes, for
    // the writer to fill in before its next call, as if it had written them
    // there; null where the sink holds no space for them, and the writer
    // writes them instead.
    virtual unsigned char* reserve(std::size_t count)
    {
        static_cast<void>(count);
        return nullptr;
    }

protected:
    ~byte_sink() = default;
};

#endif
