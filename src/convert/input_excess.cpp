/*
 * Counts how many digits an input too large for the body would have needed, giving up once it
 * passes object_text_limit.
 */
#include "input_excess.h"

#include "object_reader.h"
#include "program.h"

input_excess measure_object_text_excess(byte_source& rest, std::uint64_t bytes_read)
{
    if (bytes_read > object_text_limit) {
        return {true, 0};
    }
    // The body's length as the reader counts it, the byte that did not fit
    // included; that byte was kept, so nothing is being dropped.
    std::uint64_t length = program_body_capacity + 1;
    // The peak is kept apart from length, which falls again at each line end.
    std::uint64_t most = length;
    reader_position position;
    position.dropping = 0;
    // The bound is inclusive: with exactly object_text_limit bytes, the last pass finds the end,
    // and one byte more leads to too_long.
    for (std::uint64_t read = bytes_read; read <= object_text_limit; ++read) {
        const int next = rest.next_byte();
        if (next < 0) {
            return {false, most - asm_program_prefix_length};
        }
        switch (take_reader_step(position, static_cast<unsigned char>(next))) {
        case reader_step::keep:
            ++length;
            most = length > most ? length : most;
            break;
        case reader_step::end_line:
            // Stops at zero, as the unsigned length would otherwise wrap round.
            length = length >= checksum_digit_count ? length - checksum_digit_count : 0;
            break;
        case reader_step::drop:
            break;
        }
    }
    return {true, 0};
}

input_excess measure_binary_excess(const binary_input_facts& binary)
{
    if (binary.byte_count > object_text_limit) {
        return {true, 0};
    }
    // Each byte takes two digits, so 40000 bytes need 80000.
    return {false, 2ull * binary.byte_count};
}
