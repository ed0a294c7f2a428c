// The console on a POSIX terminal. The keys come from standard input: raw,
// when it is a terminal, with the terminal's key sequences turned into the
// PC console's codes; as plain bytes, when it is redirected. The echo goes to
// the controlling terminal, so it never enters redirected standard output.
#include "console.h"

#include "screen_glyphs.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>

namespace {

constexpr int escape = 0x1B;
constexpr int extended_key = 0x00;
// A terminal sends a key's sequence at once; a lone Escape has nothing behind
// it for longer than this.
constexpr int escape_sequence_wait_ms = 100;

// The codes of a PC keyboard's extended keys for the plain cursor keys.
constexpr int left_arrow_code = 0x4B;
constexpr int right_arrow_code = 0x4D;
constexpr int up_arrow_code = 0x48;
constexpr int down_arrow_code = 0x50;
constexpr int home_code = 0x47;
constexpr int end_code = 0x4F;
// Ctrl-2, the key that gives a zero code on a PC keyboard.
constexpr int ctrl_2_code = 0x03;
// Every other sequence is one extended key that the entry ignores.
constexpr int unnamed_key_code = 0x00;

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int ending_signal_count = sizeof ending_signals / sizeof ending_signals[0];

struct console_state {
    bool raw_terminal;  // standard input is a terminal we put into raw mode
    struct termios saved_settings;
    struct sigaction saved_actions[ending_signal_count];
    int screen;  // the controlling terminal, or -1 when there is none
    bool utf8_screen;

    unsigned char input[256];
    int input_position;
    int input_count;
    bool input_ended;

    // The second code of an extended key.
    int queued_code;
    bool code_queued;

    char echo[256];
    int echo_count;
};

// A signal handler must reach the saved settings, so they cannot live on the
// stack of the entry.
console_state state;

void restore_terminal()
{
    if (state.raw_terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &state.saved_settings);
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

bool locale_is_utf8()
{
    const char* previous = std::setlocale(LC_CTYPE, "");
    const bool utf8 = previous != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

// The next byte of standard input; -1 at its end, or when wait_ms (if not
// negative) passes with nothing to read.
int next_input_byte(int wait_ms)
{
    if (state.input_position < state.input_count) {
        return state.input[state.input_position++];
    }
    if (state.input_ended) {
        return -1;
    }
    flush_echo();
    if (wait_ms >= 0) {
        struct pollfd ready {
            STDIN_FILENO, POLLIN, 0
        };
        int polled;
        do {
            polled = poll(&ready, 1, wait_ms);
        } while (polled < 0 && errno == EINTR);
        if (polled <= 0) {
            return -1;
        }
    }
    ssize_t count;
    do {
        count = read(STDIN_FILENO, state.input, sizeof state.input);
    } while (count < 0 && errno == EINTR);
    if (count <= 0) {
        state.input_ended = true;
        return -1;
    }
    state.input_count = static_cast<int>(count);
    state.input_position = 1;
    return state.input[0];
}

int extended(int code)
{
    state.queued_code = code;
    state.code_queued = true;
    return extended_key;
}

int cursor_key_code(int final_byte)
{
    switch (final_byte) {
    case 'D':
        return left_arrow_code;
    case 'C':
        return right_arrow_code;
    case 'A':
        return up_arrow_code;
    case 'B':
        return down_arrow_code;
    case 'H':
        return home_code;
    case 'F':
        return end_code;
    default:
        return unnamed_key_code;
    }
}

// After ESC [: parameters and intermediates up to a final byte. Only the
// plain form of a cursor key is that key; with parameters (modifiers, or
// the numbered editing and function keys) it is some other key.
int read_control_sequence()
{
    bool plain = true;
    for (;;) {
        const int byte = next_input_byte(escape_sequence_wait_ms);
        if (byte < 0) {
            return extended(unnamed_key_code);
        }
        if (byte >= 0x40 && byte <= 0x7E) {
            return extended(plain ? cursor_key_code(byte) : unnamed_key_code);
        }
        plain = false;
    }
}

int read_terminal_key()
{
    const int byte = next_input_byte(-1);
    if (byte < 0) {
        return console_input_ended;
    }
    if (byte == 0x7F) {
        return 0x08;
    }
    if (byte == 0x00) {
        return extended(ctrl_2_code);
    }
    if (byte != escape) {
        return byte;
    }
    const int second = next_input_byte(escape_sequence_wait_ms);
    if (second == '[') {
        return read_control_sequence();
    }
    if (second == 'O') {
        const int final_byte = next_input_byte(escape_sequence_wait_ms);
        return extended(final_byte < 0 ? unnamed_key_code : cursor_key_code(final_byte));
    }
    if (second >= 0) {
        // Escape followed by an ordinary key: both are keys of their own, so
        // the second byte goes back to be read as the next key.
        --state.input_position;
    }
    return escape;
}

void enter_raw_mode()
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
        sigaction(ending_signals[i], &action, &state.saved_actions[i]);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

}  // namespace

void console_open()
{
    state = console_state{};
    state.screen = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    state.utf8_screen = state.screen >= 0 && locale_is_utf8();
    state.raw_terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &state.saved_settings) == 0;
    if (state.raw_terminal) {
        enter_raw_mode();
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
    const int byte = next_input_byte(-1);
    return byte < 0 ? console_input_ended : byte;
}

void console_echo(unsigned char code)
{
    if (state.screen < 0) {
        return;
    }
    if (code == 0x07 || code == 0x08 || (code >= 0x20 && code < 0x7F)) {
        const char byte = static_cast<char>(code);
        add_echo(&byte, 1);
        return;
    }
    if (code == 0x0A) {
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
        for (int i = 0; i < ending_signal_count; ++i) {
            sigaction(ending_signals[i], &state.saved_actions[i], nullptr);
        }
        state.raw_terminal = false;
    }
    if (state.screen >= 0) {
        close(state.screen);
        state.screen = -1;
    }
}
