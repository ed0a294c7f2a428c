// The program's name as a front end takes it, once: whole, from a name
// argument or the page's name field, or key by key from the name entry. It
// holds the bytes the program file stores, and what the warning about a cut
// name shows of what was given, so that the run reads it and parses nothing
// again.
#ifndef VEZ3K_CONVERT_GIVEN_PROGRAM_NAME_H
#define VEZ3K_CONVERT_GIVEN_PROGRAM_NAME_H

#include "program.h"

#include <cstddef>

// A name given whole may be as long as the system allows; the warning about
// a cut name shows its first bytes, enough to recognise it, and "..." for the
// rest.
constexpr std::size_t shown_given_name_most = 64;

struct given_program_name {
    program_name stored;
    // What was given held more characters than a name, and was cut to the
    // first program_name_length of them. Only a name given whole can be: the
    // entry takes no more than fits.
    bool cut;
    // The first bytes of what was given, as the warning shows them, and
    // whether they are all of it.
    unsigned char given_start[shown_given_name_most];
    std::size_t given_start_length;
    bool given_whole;
};

// From a name given whole: its first program_name_length characters, zero
// bytes after them. Each is taken as it is, but the Greek theta in UTF-8,
// which is one character, stored as the calculator's theta.
given_program_name name_from_argument(const char* argument);

// From the name entry: the characters as they were entered, never cut.
given_program_name name_from_entry(const program_name& entered);

// False when the name was not cut; otherwise true, with a one-line warning
// that shows what was given and the name it was cut to, both escaped as the
// name's other warning escapes them.
bool describe_cut_name(const given_program_name& name, char* text, std::size_t capacity);

#endif
