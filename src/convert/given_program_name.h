// The program's name as a front end takes it, once, by one rule: whole, from
// a name argument or the page's name field, or key by key from the name
// entry. It holds the bytes the program file stores, and what the warnings
// about a cut name and an entry without end show, so that the run reads it
// and parses nothing again.
#ifndef VEZ3K_CONVERT_GIVEN_PROGRAM_NAME_H
#define VEZ3K_CONVERT_GIVEN_PROGRAM_NAME_H

#include "program.h"

#include <cstddef>

// A name given whole may be as long as the system allows; the warning about
// a cut name shows its first bytes, enough to recognise it, and "..." for the
// rest.
constexpr std::size_t shown_given_name_most = 64;

// The Greek theta (U+03B8) in UTF-8: what people type for the calculator's
// theta, which they can hardly type as the '[' that stands for it. On every
// road it is one character, stored as calculator_theta.
constexpr unsigned char theta_in_utf8[] = {0xCE, 0xB8};

// The name entry takes one character fewer than a name given as an argument,
// as it always has.
constexpr std::size_t entry_character_most = program_name_length - 1;
// An input with no line end in it (/dev/zero, a file of one long line) would
// keep the entry reading for ever, one byte at a time: after this many keys
// without one, the entry ends as at the end of the input.
constexpr std::size_t entry_key_most = 4096;

// The longest warning about a name: a cut name's, given at its longest shown.
constexpr std::size_t name_warning_capacity = 512;

struct given_program_name {
    program_name stored;
    // What was given held more characters than the way it was given takes,
    // and was cut to the first of them.
    bool cut;
    // It was given at the name entry, which takes entry_character_most
    // characters; otherwise whole, which takes program_name_length.
    bool entered;
    // The entry read entry_key_most keys without an end, and ended there.
    bool entry_unended;
    // The first bytes of what was given, as the warning shows them, and
    // whether they are all of it.
    unsigned char given_start[shown_given_name_most];
    std::size_t given_start_length;
    bool given_whole;
};

// A name taken one character at a time, as the entry takes keys and as an
// argument is read: once the characters it takes are held, what comes is
// refused, and kept only for the warning.
struct name_in_progress {
    given_program_name name;
    std::size_t character_most;
    std::size_t held;
    // How many of the given bytes each held character took: theta takes two.
    unsigned char given_length[program_name_length];
    // Characters refused since the name last had room.
    std::size_t refused;
};

name_in_progress start_name(std::size_t character_most, bool entered);
// Takes a byte that stands for itself. True when it is held (and so to be
// shown), false when it was refused.
bool take_name_byte(name_in_progress& name, unsigned char byte);
// Takes theta, as it was given in UTF-8.
bool take_name_theta(name_in_progress& name);
// Erases the last held character, and forgets what was refused after it, so
// that the name is again what the entry shows. False when none is held.
bool erase_name_character(name_in_progress& name);
// The name as taken: cut when anything was refused since it last had room.
given_program_name finish_name(const name_in_progress& name, bool entry_unended);

// From a name given whole: its first program_name_length characters, zero
// bytes after them. Each is taken as it is, but theta in UTF-8, which is one
// character, stored as the calculator's theta.
given_program_name name_from_argument(const char* argument);

// False when the name was not cut; otherwise true, with a one-line warning
// that shows what was given and the name it was cut to, both escaped as the
// name's other warning escapes them; for a name entered, it says that an
// argument takes one character more.
bool describe_cut_name(const given_program_name& name, char* text, std::size_t capacity);

// False when the entry ended as it should; otherwise true, with a one-line
// warning that says why it ended where it did.
bool describe_unended_entry(const given_program_name& name, char* text, std::size_t capacity);

#endif
