// The console on a POSIX terminal. The keys come from standard input: raw,
// when it is a terminal, with the terminal's key sequences turned into the
// PC console's codes; as plain bytes, when it is redirected. The echo goes to
// the controlling terminal, so it never enters redirected standard output.
#include "console.h"

#include "screen_glyphs.h"
#include "standard_input.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// A terminal sends a key's sequence at once; a lone Escape has nothing behind
// it for longer than this.
constexpr int escape_sequence_wait_ms = 100;

// What a terminal sends for its erase key, where a PC console gives Backspace.
constexpr int terminal_erase = 0x7F;
// What a terminal sends for Ctrl-2 (Ctrl-@).
constexpr int terminal_ctrl_2 = 0x00;

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int ending_signal_count = sizeof ending_signals / sizeof ending_signals[0];

struct console_state {
    bool raw_terminal;  // standard input is a terminal we put into raw mode
    struct termios saved_settings;
    struct sigaction saved_actions[ending_signal_count];
    // False where ours could not be installed: there is nothing to put back.
    bool action_saved[ending_signal_count];
    int screen;  // the controlling terminal, or -1 when there is none
    bool utf8_screen;

    // The second code of an extended key.
    int queued_code;
    bool code_queued;

    char echo[256];
    int echo_count;
};

// A signal handler must reach the saved settings, so they cannot live on the
// stack of the entry.
console_state state;

bool set_terminal(const struct termios& settings)
{
    int result;
    do {
        result = tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// When putting the saved settings back fails, there is nothing else to try.
void restore_terminal()
{
    if (state.raw_terminal) {
        set_terminal(state.saved_settings);
    }
}

extern "C" void end_on_signal(int signal_number)
{
    restore_terminal();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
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

// The next byte of a key's sequence; standard_input_ended at the end of the
// input, or when wait_ms (if not negative) passes with nothing to read.
int next_key_byte(int wait_ms)
{
    if (wait_ms >= 0 && standard_input_must_read() && !input_arrives_within(wait_ms)) {
        return standard_input_ended;
    }
    return standard_input_next_byte();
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

void put_back_signal_actions()
{
    for (int i = 0; i < ending_signal_count; ++i) {
        if (state.action_saved[i]) {
            sigaction(ending_signals[i], &state.saved_actions[i], nullptr);
            state.action_saved[i] = false;
        }
    }
}

// False when the terminal refused the raw settings; it is then as it was.
bool enter_raw_mode()
{
    struct termios raw = state.saved_settings;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    struct sigaction action {};
    action.sa_handler = end_on_signal;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : ending_signals) {
        sigaddset(&action.sa_mask, signal_number);
    }
    for (int i = 0; i < ending_signal_count; ++i) {
        state.action_saved[i] = sigaction(ending_signals[i], &action, &state.saved_actions[i]) == 0;
    }
    if (set_terminal(raw)) {
        return true;
    }
    put_back_signal_actions();
    return false;
}

}  // namespace

void console_open()
{
    state = console_state{};
    standard_input_start();
    state.screen = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    state.utf8_screen = state.screen >= 0 && locale_is_utf8();
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &state.saved_settings) == 0) {
        // Claimed before the change, so that a signal on the way puts the
        // saved settings back.
        state.raw_terminal = true;
        state.raw_terminal = enter_raw_mode();
    }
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
    const int byte = standard_input_next_byte();
    return byte == standard_input_ended ? console_input_ended : byte;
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

void console_close()
{
    flush_echo();
    if (state.raw_terminal) {
        restore_terminal();
        put_back_signal_actions();
        state.raw_terminal = false;
    }
    if (state.screen >= 0) {
        close(state.screen);
        state.screen = -1;
    }
}

int read_standard_input(unsigned char* bytes, int limit)
{
    // What was echoed so far shows before the wait for the next key.
    flush_echo();
    ssize_t count;
    do {
        count = read(STDIN_FILENO, bytes, static_cast<size_t>(limit));
    } while (count < 0 && errno == EINTR);
    return static_cast<int>(count);
}
