#include "name_entry.h"

#include "console.h"
#include "messages.h"

#include <cstddef>

namespace {

// The keys of one entry, counted: past entry_key_most, none is read, and the
// entry ends as at the end of the input. What follows stays unread for the
// next program.
class entry_keys {
public:
    int next()
    {
        if (read_ == entry_key_most) {
            bound_reached_ = true;
            return console_input_ended;
        }
        ++read_;
        return console_read_code();
    }
    bool bound_reached() const { return bound_reached_; }

private:
    std::size_t read_ = 0;
    bool bound_reached_ = false;
};

void erase_last_character(name_in_progress& name)
{
    if (!erase_name_character(name)) {
        return;
    }
    console_echo(backspace_code);
    console_echo(' ');
    console_echo(backspace_code);
}

void take_byte(name_in_progress& name, int code)
{
    const auto byte = static_cast<unsigned char>(code);
    if (take_name_byte(name, byte)) {
        console_echo(byte);
    }
}

// Enter ends the entry. Redirected input holds a name as a line, as echo
// NAME | vez3k gives it: there a line feed ends the entry too, and is
// taken as its end. Typed, a line feed (Ctrl-J) is a key of the name.
bool ends_the_entry(int code)
{
    return code == enter_code || (code == line_feed_code && !console_keys_are_typed());
}

}  // namespace

given_program_name enter_program_name()
{
    // The console takes the keys before the prompt asks for them, so that a
    // key typed the moment the prompt shows is read as the entry reads keys.
    const console_session console;
    print_prompt();

    name_in_progress name = start_name(entry_character_most, true);
    entry_keys keys;
    int code = keys.next();
    while (code != console_input_ended && !ends_the_entry(code)) {
        if (code == extended_key_prefix) {
            const int key = keys.next();
            if (key == console_input_ended) {
                break;
            }
            if (key == left_arrow_key) {
                erase_last_character(name);
            }
        } else if (code == backspace_code) {
            erase_last_character(name);
        } else if (code == theta_in_utf8[0]) {
            // Theta in UTF-8 is one character; the first of its bytes before
            // anything else is a character of its own, and what follows it
            // a key of its own.
            const int second = keys.next();
            if (second == theta_in_utf8[1]) {
                if (take_name_theta(name)) {
                    console_echo_theta();
                }
            } else {
                take_byte(name, code);
                code = second;
                continue;
            }
        } else {
            take_byte(name, code);
        }
        code = keys.next();
    }
    return finish_name(name, keys.bound_reached());
}
