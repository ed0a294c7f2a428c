/*
 * Builds a program name one character at a time and words the warnings about it. start_name sets
 * the limit, the take functions pass each character through take_character, and finish_name turns
 * the name in progress into the result. Two records grow side by side: the stored bytes, which
 * stop at the limit, and the given bytes, which go on past it so that a warning can show what was
 * refused. name_from_argument runs that whole sequence by itself.
 */
#include "given_program_name.h"

#include "escaped_text.h"

#include <cstdio>

namespace {

// Keeps the given bytes of one character after the others, as far as the
// warning shows them.
void keep_given(given_program_name& name, const unsigned char* given, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        // Only a byte that finds no room clears given_whole: exactly shown_given_name_most bytes
        // still count as whole, and no ellipsis follows them.
        if (name.given_start_length == shown_given_name_most) {
            name.given_whole = false;
            return;
        }
        name.given_start[name.given_start_length] = given[i];
        ++name.given_start_length;
    }
}

bool take_character(name_in_progress& name, unsigned char stored, const unsigned char* given,
                    std::size_t length)
{
    // Kept before the limit is checked, so that a refused character still shows in the warning.
    keep_given(name.name, given, length);
    if (name.held == name.character_most) {
        ++name.refused;
        return false;
    }
    name.name.stored.bytes[name.held] = stored;
    name.given_length[name.held] = static_cast<unsigned char>(length);
    ++name.held;
    return true;
}

// How many characters the stored name holds, up to its first zero byte: no
// way of giving a name stores a zero as a character.
std::size_t stored_length(const program_name& name)
{
    std::size_t length = 0;
    // A name of full length has no zero byte after it, so the length bound has to end the loop.
    while (length < program_name_length && name.bytes[length] != 0) {
        ++length;
    }
    return length;
}

}  // namespace

name_in_progress start_name(std::size_t character_most, bool entered)
{
    name_in_progress name{};
    // held indexes given_length, which has program_name_length places, so a larger limit is
    // brought down to that.
    name.character_most = character_most < program_name_length ? character_most : program_name_length;
    name.name.entered = entered;
    name.name.given_whole = true;
    return name;
}

bool take_name_byte(name_in_progress& name, unsigned char byte)
{
    return take_character(name, byte, &byte, 1);
}

bool take_name_theta(name_in_progress& name)
{
    return take_character(name, calculator_theta, theta_in_utf8, sizeof theta_in_utf8);
}

bool erase_name_character(name_in_progress& name)
{
    if (name.held == 0) {
        return false;
    }
    --name.held;
    // The erased character's byte goes back to zero: after the characters,
    // the name holds nothing but zero bytes.
    name.name.stored.bytes[name.held] = 0;
    // The given bytes stand in order of arrival, so cutting them to the sum for the characters
    // still held drops the erased one and all that was refused. With A, theta and B held, erasing
    // B leaves 1 + 2 = 3.
    std::size_t given = 0;
    for (std::size_t i = 0; i < name.held; ++i) {
        given += name.given_length[i];
    }
    name.name.given_start_length = given;
    name.name.given_whole = true;
    name.refused = 0;
    return true;
}

given_program_name finish_name(const name_in_progress& name, bool entry_unended)
{
    given_program_name finished = name.name;
    finished.cut = name.refused > 0;
    finished.entry_unended = entry_unended;
    return finished;
}

given_program_name name_from_argument(const char* argument)
{
    name_in_progress name = start_name(program_name_length, false);
    const auto* at = reinterpret_cast<const unsigned char*>(argument);
    // Goes on to the terminator even when the name is full, so that the refusals are counted for
    // finish_name.
    while (*at != 0) {
        // The second byte is read only after a match on the first, so at worst it is the
        // terminator; a lone first byte of theta is taken as itself.
        if (at[0] == theta_in_utf8[0] && at[1] == theta_in_utf8[1]) {
            take_name_theta(name);
            at += sizeof theta_in_utf8;
        } else {
            take_name_byte(name, *at);
            ++at;
        }
    }
    return finish_name(name, false);
}

bool describe_cut_name(const given_program_name& name, char* text, std::size_t capacity)
{
    if (!name.cut) {
        return false;
    }
    char shown_given[shown_given_name_most * escaped_byte_length + 1];
    escape_bytes(name.given_start, name.given_start_length, shown_given);
    // The name as it is stored, theta as the calculator's.
    char shown_name[program_name_length * escaped_byte_length + 1];
    escape_bytes(name.stored.bytes, stored_length(name.stored), shown_name);
    const char* ellipsis = name.given_whole ? "" : "...";
    if (!name.entered) {
        std::snprintf(text, capacity, "program name '%s%s' is cut to its first %llu characters, '%s'",
                      shown_given, ellipsis, static_cast<unsigned long long>(program_name_length),
                      shown_name);
        return true;
    }
    std::snprintf(text, capacity,
                  "program name '%s%s' is cut to its first %llu characters, '%s': the name entry takes no "
                  "more; give the name as the name argument, which takes %llu",
                  shown_given, ellipsis, static_cast<unsigned long long>(entry_character_most), shown_name,
                  static_cast<unsigned long long>(program_name_length));
    return true;
}

bool describe_unended_entry(const given_program_name& name, char* text, std::size_t capacity)
{
    if (!name.entry_unended) {
        return false;
    }
    std::snprintf(text, capacity,
                  "the name entry ended after %llu keys without Enter or a line end, as at the end of the "
                  "input: give the name as a line, as echo NAME | does",
                  static_cast<unsigned long long>(entry_key_most));
    return true;
}
