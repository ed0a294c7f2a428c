// How object text spells a record: a colon, a prefix of byte count, load
// address and type, the data and a checksum, all in hexadecimal digits, and
// a line end. The reader, the check and the warnings take these from here.
#ifndef VEZ3K_CONVERT_OBJECT_TEXT_SYNTAX_H
#define VEZ3K_CONVERT_OBJECT_TEXT_SYNTAX_H

constexpr unsigned char record_mark = ':';

// A record's prefix: the colon, two digits of byte count, four of load
// address and two of type. The reader drops it by position.
constexpr int record_prefix_length = 9;
constexpr int record_count_offset = 1;
constexpr int record_address_offset = 3;
constexpr int record_type_offset = 7;

// The checksum's two digits end a record's line; the reader copies them
// before the line end shows that they were not data, and the line end
// removes them again.
constexpr int checksum_digit_count = 2;

// Byte count, two address bytes, type and checksum: the bytes of a record
// that are not its data.
constexpr unsigned record_overhead_bytes = 5;

constexpr unsigned char data_record_type = 0x00;
constexpr unsigned char end_record_type = 0x01;
// Records of types 02 to 05 give addresses, not data (extended segment
// address, start segment address, extended linear address, start linear
// address). Only a record of the length its type gives, at the address
// field 0000, is one; any other is data, as a record of any other type is.
constexpr unsigned char extended_segment_address = 0x02;
constexpr unsigned char extended_linear_address = 0x04;
constexpr unsigned char first_address_record_type = 0x02;
constexpr unsigned char last_address_record_type = 0x05;
// An extended segment address counts in paragraphs of 16 bytes; an extended
// linear address gives the upper half of a 32-bit address.
constexpr unsigned segment_shift = 4;
constexpr unsigned upper_half_shift = 16;

constexpr bool is_address_record_type(unsigned type)
{
    return type >= first_address_record_type && type <= last_address_record_type;
}

// The bytes an address record of this type holds: a segment or the upper
// half of a linear address (02, 04), or a start address (03, 05).
constexpr unsigned address_record_length(unsigned type)
{
    return type == extended_segment_address || type == extended_linear_address ? 2 : 4;
}

constexpr bool is_address_record(unsigned type, unsigned byte_count, unsigned address_field)
{
    return is_address_record_type(type) && byte_count == address_record_length(type) && address_field == 0;
}

// The UTF-8 byte-order mark that Windows editors put before text.
constexpr unsigned char byte_order_mark[] = {0xEF, 0xBB, 0xBF};
constexpr int byte_order_mark_length = sizeof byte_order_mark;

// DOS's end-of-file mark, which old editors leave as a file's last byte.
constexpr unsigned char dos_end_of_file_mark = 0x1A;

// A carriage return, a line feed, or both: each ends a line, and the line
// ends that follow it end only empty lines.
constexpr bool ends_line(unsigned char byte)
{
    return byte == '\r' || byte == '\n';
}

// A line of nothing but these is empty, as editors leave a blank line.
constexpr bool is_blank(unsigned char byte)
{
    return byte == ' ' || byte == '\t';
}

#endif
