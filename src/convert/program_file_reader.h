// Reads a calculator file that any producer wrote (vez3k, an assembler, TI
// Connect, the link software's library) and finds what it holds and what is
// wrong with it, as values: program_file_warnings.h words them. It sees the
// file only as its bytes in memory, as the front end read them.
#ifndef VEZ3K_CONVERT_PROGRAM_FILE_READER_H
#define VEZ3K_CONVERT_PROGRAM_FILE_READER_H

#include "program.h"
#include "program_name_check.h"
#include "run_status.h"

#include <cstddef>
#include <cstdint>

// The most bytes of a file that are looked at: the signature, the comment,
// the data section's length, the longest data section its 16 bits can
// give, the checksum, and a few bytes past it to tell trailing bytes by.
constexpr std::size_t program_file_examined_most = 53 + 2 + 65535 + 2 + 8;

// What the file is, by its first bytes.
enum class calculator_file_kind : unsigned char {
    ti83_plus,         // **TI83F*: the TI-83 Plus, the TI-84 Plus and the CE
    empty,             // no byte at all
    other_model,       // another calculator's signature, such as the TI-83's **TI83**
    not_a_calculator,  // anything else
};

// What a program variable's body holds.
enum class program_form : unsigned char {
    not_a_program,  // the variable's type is no program's
    ti_basic,       // tokens: anything that does not start as the others do
    uncompiled,     // AsmPrgm, BB 6C, then the machine code's digits
    compiled,       // BB 6D, then the machine code itself
    ce,             // EF 7B: a TI-84 Plus CE program
};

// The shell that a compiled program's first bytes ask for, where they tell.
enum class program_shell : unsigned char { none, ion, mirage_os, doors_cs };

struct file_variable {
    unsigned char type;
    program_name name;  // the 8 bytes as stored, a zero after them
    unsigned char version;
    unsigned char flag;
    std::uint32_t entry_offset;   // where the variable's entry starts in the file
    std::uint32_t data_offset;    // where its data starts
    std::uint32_t stated_length;  // the data's length, as the entry gives it
    std::uint32_t data_length;    // the same, cut to what the file holds
    program_form form;
    program_shell shell;
    // The program's body (its token prefix included) in the file, for a
    // program; and what it holds as machine code: its digit pairs decoded,
    // or the bytes after BB 6D or EF 7B.
    std::uint32_t body_offset;
    std::uint32_t body_length;
    std::uint32_t code_offset;  // where the machine code, or its digits, start
    std::uint32_t code_bytes;   // a lone last digit counts as a byte
};

// One thing wrong with a file. Each holds the values its wording needs.
struct file_finding {
    enum class kind : unsigned char {
        other_model,           // text: the signature found
        not_a_calculator,      // does not start with a calculator's signature
        empty,                 // the file has no byte
        signature_tail,        // value: the three bytes, first in the high byte
        cut_short,             // value: the size the lengths ask; other: the file's size
        bytes_after_checksum,  // offset: the first of them; value: how many
        data_section_length,   // value: the length given; other: what the variables take
        no_variable,           // the data section holds none
        header_length,         // value: the length given
        data_lengths_differ,   // value: the first; other: the second, at offset
        program_length,        // value: the program's length; other: the variable's data length
        too_large_for_ram,     // value: the program's length; other: the most the RAM keeps of it
        checksum,              // value: the stored one; other: the data section's sum
        not_a_program,         // value: the variable's type
        name,                  // name_problem, about the variable's name
        version,               // value: the version byte
        flag,                  // value: the flag byte
        odd_digit_count,       // offset: the lone digit; value: how many digits
        not_a_digit,           // offset; value: the byte
        split_digits,          // offset: the newline between a byte's two digits
        ce_program,            // offset: EF 7B
    };
    kind what;
    bool has_offset;
    std::uint32_t offset;  // from the file's first byte, 0
    std::uint32_t value;
    std::uint32_t other;
    std::size_t variable;  // which variable it is about, from 0
    program_name_problem name_problem;
    char text[12];  // for other_model
};

constexpr std::size_t file_variable_most = 32;
constexpr std::size_t file_finding_most = 64;

struct program_file_reading {
    calculator_file_kind kind;
    std::uint64_t size;  // the whole file's, however much was examined
    std::size_t variable_count;
    file_variable variables[file_variable_most];
    std::size_t finding_count;
    file_finding findings[file_finding_most];
};

// Whether the bytes open as every calculator's file does, **TIxx with a
// star as the eighth byte (**TI83F* among them), so that a front end can
// tell a program file from object text or machine code; never for fewer
// than 8 bytes.
bool opens_as_a_calculator_file(const unsigned char* bytes, std::size_t count);

// Reads the file. bytes holds its first count bytes, at most
// program_file_examined_most of them; size is how many it has in all.
void read_program_file(const unsigned char* bytes, std::size_t count, std::uint64_t size,
                       program_file_reading& out);

// Whether a finding makes the code that the file holds doubtful: its lengths,
// its checksum, its digits. The others (the name, the flags, a CE program)
// leave the code as it was written.
bool leaves_code_in_doubt(const file_finding& finding);

// What --test ends with for one file: 0 for a sound TI-83 Plus program file,
// 8 for a file that holds no TI-83 Plus program at all, 7 for one with a
// finding.
run_status program_file_test_status(const program_file_reading& reading);

#endif
