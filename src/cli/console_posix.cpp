// The console on a POSIX terminal. The keys come from standard input: raw,
// when it is a terminal, with the terminal's key sequences turned into the
// PC console's codes; as plain bytes, when it is redirected. The echo goes to
// the controlling terminal, so it never enters redirected standard output.
#include "console.h"

#include "raw_terminal.h"
#include "screen_glyphs.h"
#include "standard_input.h"
#include "standard_streams.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

// A terminal sends a key's sequence at once; a lone Escape has nothing behind
// it for longer than this.
constexpr int escape_sequence_wait_ms = 100;

// What a terminal sends for its erase key, where a PC console gives Backspace.
constexpr int terminal_erase = 0x7F;
// What a terminal sends for Ctrl-2 (Ctrl-@).
constexpr int terminal_ctrl_2 = 0x00;

struct console_state {
    bool raw_terminal;     // standard input is a terminal that we put raw
    int screen;            // the controlling terminal, or -1 when there is none
    bool entry_on_screen;  // the last entry was echoed there
    bool utf8_screen;

    // The second code of an extended key.
    int queued_code;
    bool code_queued;

    char echo[256];
    int echo_count;
};

console_state state;

// A descriptor below 3 is where a closed standard input, output or error
// was: whatever uses that stream next would take it for the stream.
int above_standard_streams(int descriptor)
{
    if (descriptor < 0 || descriptor > STDERR_FILENO) {
        return descriptor;
    }
    const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(descriptor);
    return moved;
}

void write_all(int descriptor, const char* bytes, int count)
{
    while (count > 0) {
        const ssize_t written = write(descriptor, bytes, static_cast<size_t>(count));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        bytes += written;
        count -= static_cast<int>(written);
    }
}

void flush_echo()
{
    if (state.screen >= 0 && state.echo_count > 0) {
        write_all(state.screen, state.echo, state.echo_count);
    }
    state.echo_count = 0;
}

void add_echo(const char* bytes, int count)
{
    if (state.echo_count + count > static_cast<int>(sizeof state.echo)) {
        flush_echo();
    }
    std::memcpy(state.echo + state.echo_count, bytes, static_cast<size_t>(count));
    state.echo_count += count;
}

// Asks the user's locale without making it the process's own.
bool locale_is_utf8()
{
    const locale_t user_locale = newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (user_locale == locale_t{}) {
        return false;
    }
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, user_locale), "UTF-8") == 0;
    freelocale(user_locale);
    return utf8;
}

// False when wait_ms passes and standard input has nothing to read.
bool input_arrives_within(int wait_ms)
{
    flush_echo();
    struct pollfd ready {
        STDIN_FILENO, POLLIN, 0
    };
    int polled;
    do {
        polled = poll(&ready, 1, wait_ms);
    } while (polled < 0 && errno == EINTR);
    return polled > 0;
}

// The next byte of standard input, or standard_input_ended. What was echoed
// so far shows before the wait for the next key.
int next_input_byte()
{
    if (standard_input_must_read()) {
        flush_echo();
    }
    return standard_input_next_byte();
}

// The next byte of a key's sequence; standard_input_ended at the end of the
// input, or when wait_ms (if not negative) passes with nothing to read.
int next_key_byte(int wait_ms)
{
    if (wait_ms >= 0 && standard_input_must_read() && !input_arrives_within(wait_ms)) {
        return standard_input_ended;
    }
    return next_input_byte();
}

int extended(int code)
{
    state.queued_code = code;
    state.code_queued = true;
    return extended_key_prefix;
}

int cursor_key_code(int final_byte)
{
    switch (final_byte) {
    case 'D':
        return left_arrow_key;
    case 'C':
        return right_arrow_key;
    case 'A':
        return up_arrow_key;
    case 'B':
        return down_arrow_key;
    case 'H':
        return home_key;
    case 'F':
        return end_key;
    default:
        return unnamed_key;
    }
}

// After ESC [: parameters and intermediates up to a final byte. Only the
// plain form of a cursor key is that key; with parameters (modifiers, or
// the numbered editing and function keys) it is some other key.
int read_control_sequence()
{
    bool plain = true;
    for (;;) {
        const int byte = next_key_byte(escape_sequence_wait_ms);
        if (byte == standard_input_ended) {
            return extended(unnamed_key);
        }
        if (byte >= 0x40 && byte <= 0x7E) {
            return extended(plain ? cursor_key_code(byte) : unnamed_key);
        }
        plain = false;
    }
}

int read_terminal_key()
{
    const int byte = next_key_byte(-1);
    if (byte == standard_input_ended) {
        return console_input_ended;
    }
    if (byte == terminal_erase) {
        return backspace_code;
    }
    // The end of the input, as at any prompt of the terminal: raw mode only
    // made it a key.
    if (byte == terminal_end_of_file_key()) {
        return console_input_ended;
    }
    if (byte == terminal_ctrl_2) {
        return extended(ctrl_2_key);
    }
    if (byte != escape_code) {
        return byte;
    }
    const int second = next_key_byte(escape_sequence_wait_ms);
    if (second == '[') {
        return read_control_sequence();
    }
    if (second == 'O') {
        const int final_byte = next_key_byte(escape_sequence_wait_ms);
        return extended(final_byte == standard_input_ended ? unnamed_key : cursor_key_code(final_byte));
    }
    if (second != standard_input_ended) {
        // Escape followed by an ordinary key: both are keys of their own, so
        // the second byte goes back to be read as the next key.
        standard_input_put_back();
    }
    return escape_code;
}

}  // namespace

void console_open()
{
    state = console_state{};
    hold_standard_input();
    standard_input_start();
    state.screen = above_standard_streams(open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC));
    state.entry_on_screen = state.screen >= 0;
    state.utf8_screen = state.screen >= 0 && locale_is_utf8();
    state.raw_terminal = take_terminal(state.screen);
}

int console_read_code()
{
    if (state.code_queued) {
        state.code_queued = false;
        return state.queued_code;
    }
    if (state.raw_terminal) {
        return read_terminal_key();
    }
    const int byte = next_input_byte();
    return byte == standard_input_ended ? console_input_ended : byte;
}

bool console_keys_are_typed()
{
    return state.raw_terminal;
}

void console_echo(unsigned char code)
{
    if (state.screen < 0) {
        return;
    }
    if (code == bell_code || code == backspace_code || (code >= 0x20 && code < 0x7F)) {
        const char byte = static_cast<char>(code);
        add_echo(&byte, 1);
        return;
    }
    if (code == line_feed_code) {
        // Index: one line down in the same column, scrolling at the bottom,
        // whatever the terminal does with a line feed of its own.
        add_echo(
            "\x1b"
            "D",
            2);
        return;
    }
    char glyph[4];
    if (state.utf8_screen) {
        add_echo(glyph, static_cast<int>(screen_glyph_utf8(code, glyph)));
    } else {
        add_echo("?", 1);
    }
}

void console_echo_theta()
{
    if (state.screen < 0) {
        return;
    }
    if (state.utf8_screen) {
        constexpr char theta[] = "\u03B8";
        add_echo(theta, static_cast<int>(sizeof theta - 1));
    } else {
        add_echo("?", 1);
    }
}

void console_close()
{
    flush_echo();
    standard_input_finish();
    if (state.raw_terminal) {
        give_terminal_back();
        state.raw_terminal = false;
    }
    if (state.screen >= 0) {
        close(state.screen);
        state.screen = -1;
    }
}

void console_end_entry_line(bool printed_after_entry)
{
    if (!state.entry_on_screen) {
        return;
    }
    state.entry_on_screen = false;
    if (printed_after_entry && isatty(STDOUT_FILENO)) {
        return;
    }
    const int screen = above_standard_streams(open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (screen < 0) {
        return;
    }
    write_all(screen, "\n", 1);
    close(screen);
}
