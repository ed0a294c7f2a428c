// The reader and the writer see their files only through these two small
// interfaces, so the tests can feed them bytes in memory and the command line
// can hand them real files.
#ifndef VEZ3K_CONVERT_BYTE_STREAM_H
#define VEZ3K_CONVERT_BYTE_STREAM_H

// What next_byte returns when no byte is left: the end of the input, or a
// read error. Once either has been returned, every later call returns the
// same again, so a reader may run into the end while discarding and meet it
// once more in its main loop.
constexpr int end_of_input = -1;
constexpr int read_failed = -2;

class byte_source {
public:
    // A byte value 0 to 255, or end_of_input, or read_failed.
    virtual int next_byte() = 0;

protected:
    ~byte_source() = default;
};

class byte_sink {
public:
    // False once anything could not be written; later bytes are dropped.
    virtual bool put_byte(unsigned char byte) = 0;

protected:
    ~byte_sink() = default;
};

#endif
