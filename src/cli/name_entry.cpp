#include "name_entry.h"

#include "console.h"

namespace {

constexpr int enter_key = 0x0D;
constexpr int backspace_key = 0x08;
constexpr int extended_key = 0x00;
constexpr int left_arrow_code = 0x4B;

void erase_last_character(std::size_t& held)
{
    if (held == 0) {
        return;
    }
    console_echo(0x08);
    console_echo(' ');
    console_echo(0x08);
    --held;
}

}  // namespace

entered_name enter_program_name(std::size_t limit)
{
    entered_name entry{};
    if (limit > sizeof entry.characters) {
        limit = sizeof entry.characters;
    }
    std::size_t held = 0;

    console_open();
    for (;;) {
        int code = console_read_code();
        if (code == console_input_ended || code == enter_key) {
            break;
        }
        if (code == extended_key) {
            code = console_read_code();
            if (code == console_input_ended) {
                break;
            }
            if (code == left_arrow_code) {
                erase_last_character(held);
            }
            continue;
        }
        if (code == backspace_key) {
            erase_last_character(held);
            continue;
        }
        if (held + 1 < limit) {
            const auto character = static_cast<unsigned char>(code);
            console_echo(character);
            entry.characters[held] = character;
            ++held;
        }
    }
    console_close();

    entry.characters[held] = 0;
    return entry;
}
