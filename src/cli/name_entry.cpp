#include "name_entry.h"

#include "console.h"

#include <cstddef>

namespace {

// The prompt takes 7 characters, one fewer than the 8 that a name given as an
// argument may have.
constexpr std::size_t entry_character_limit = program_name_length - 1;

// The erased character's byte goes back to zero: after the characters, the
// name holds nothing but zero bytes.
void erase_last_character(program_name& name, std::size_t& held)
{
    if (held == 0) {
        return;
    }
    console_echo(backspace_code);
    console_echo(' ');
    console_echo(backspace_code);
    --held;
    name.bytes[held] = 0;
}

// Enter ends the entry. Redirected input holds a name as a line, as echo
// NAME | vez3k gives it: there a line feed ends the entry too, and is
// taken as its end. Typed, a line feed (Ctrl-J) is a key of the name.
bool ends_the_entry(int code)
{
    return code == enter_code || (code == line_feed_code && !console_keys_are_typed());
}

}  // namespace

program_name enter_program_name()
{
    program_name name{};
    std::size_t held = 0;

    const console_session console;
    for (;;) {
        int code = console_read_code();
        if (code == console_input_ended || ends_the_entry(code)) {
            break;
        }
        if (code == extended_key_prefix) {
            code = console_read_code();
            if (code == console_input_ended) {
                break;
            }
            if (code == left_arrow_key) {
                erase_last_character(name, held);
            }
            continue;
        }
        if (code == backspace_code) {
            erase_last_character(name, held);
            continue;
        }
        if (held < entry_character_limit) {
            const auto character = static_cast<unsigned char>(code);
            console_echo(character);
            name.bytes[held] = character;
            ++held;
        }
    }
    return name;
}
