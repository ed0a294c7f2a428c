// What the record parser tells the object text check of each line of the
// text, and of the text as a whole.
#ifndef VEZ3K_CONVERT_PARSED_LINE_H
#define VEZ3K_CONVERT_PARSED_LINE_H

enum class line_ending : unsigned char {
    crlf,
    line_feed,
    lone_carriage_return,
    carriage_return_at_end,  // the last byte of the text
    none,                    // the text ends inside the line
};

// A record's digits after its colon, two at a time, as its bytes, up to the
// first that is no hexadecimal digit.
struct record_bytes {
    unsigned long long count;
    // Byte count, address (high, low), type, and an address record's two
    // bytes of data.
    unsigned char head[6];
    unsigned sum;
    unsigned char last;
};

// One line as the parser found it.
struct parsed_line {
    unsigned long long number;  // from 1
    line_ending ending;
    // The text stopped before its end, inside this line: no record to judge.
    bool cut_short;
    unsigned long long columns;  // its characters, line end left out
    // The first character that is no blank, and its column; 0 while the
    // line has none.
    unsigned long long first_column;
    unsigned char first_character;
    bool non_blank;  // a line of blanks alone is empty
    // The first character after the colon that is no hexadecimal digit;
    // column 0 where there is none.
    unsigned long long non_hex_column;
    unsigned char non_hex_character;
    // The first character that is neither printable ASCII nor a blank;
    // column 0 where there is none.
    unsigned long long non_text_column;
    unsigned char non_text_byte;
    record_bytes record;
    // What the reader made of it: the bytes it stored in the body, and
    // whether its line end (or the end of the input) removed any.
    unsigned long long stored;
    bool removed;
};

// The text as a whole, once the parser is done with it.
struct parsed_text {
    unsigned long long bytes;  // all the parser looked at
    bool byte_order_mark;      // it started with a whole mark, which the reader skipped
    bool read_to_end;          // false when reading stopped early
    // The body holds the token prefix alone, and its length never fell
    // below it.
    bool body_is_prefix_alone;
};

#endif
