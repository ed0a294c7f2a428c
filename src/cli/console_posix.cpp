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
#include <sys/stat.h>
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

// Every signal that can be caught and whose default action ends the process:
// each puts the terminal back before the process ends by it. SIGIO and
// SIGPOLL may be one signal; it is caught once.
constexpr int ending_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// The signals of job control that stop the process: the terminal is put back
// as it was found while the tool is stopped.
constexpr int stopping_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

struct console_state {
    // Per signal number: the action found, to be put back, where ours was
    // installed in its place.
    bool caught[NSIG];
    struct sigaction saved_actions[NSIG];

    int screen;  // the controlling terminal, or -1 when there is none
    bool utf8_screen;

    // The second code of an extended key.
    int queued_code;
    bool code_queued;

    char echo[256];
    int echo_count;
};

console_state state;

// What the signal handlers share with the entry; they cannot live on its
// stack. The terminal is ours to put back while terminal_owned is set, and
// is in our raw mode while terminal_raw is set. terminal_raw is set before the
// terminal is changed, so that a signal on the way puts the settings back.
volatile sig_atomic_t terminal_owned;
volatile sig_atomic_t terminal_raw;
// The settings as the tool found them; taken again when it goes on after
// being stopped, since the user may have changed them meanwhile.
struct termios found_settings;

// Everything below that a signal handler calls is async-signal-safe.

bool set_terminal(const struct termios& settings)
{
    int result;
    do {
        result = tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool same_settings(const struct termios& a, const struct termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Keys one at a time, unchanged, not echoed, and raising no signal: Ctrl-C
// and Ctrl-Z are characters of the name.
struct termios raw_settings(const struct termios& found)
{
    struct termios raw = found;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// TCSANOW and not TCSAFLUSH: keys typed after Enter are for whatever reads
// the terminal next. When putting the settings back fails, there is nothing
// else to try.
void restore_terminal()
{
    if (terminal_raw) {
        set_terminal(found_settings);
        terminal_raw = 0;
    }
}

bool in_foreground()
{
    return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// Going on after a stop: raw again, unless the terminal still has our
// settings. A job sent to the background leaves the terminal to the shell; its
// next read stops it again, until it is brought back.
void resume_raw_mode()
{
    if (!terminal_owned) {
        return;
    }
    if (!in_foreground()) {
        restore_terminal();
        return;
    }
    struct termios now;
    if (tcgetattr(STDIN_FILENO, &now) != 0) {
        return;
    }
    if (terminal_raw && same_settings(now, raw_settings(found_settings))) {
        return;
    }
    found_settings = now;
    terminal_raw = 1;
    if (!set_terminal(raw_settings(now))) {
        terminal_raw = 0;
    }
}

void take_default_action(int signal_number, struct sigaction* ours)
{
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, ours);
}

// The signal is blocked in its handler, so it is delivered again, with its
// default action, as soon as the handler returns.
extern "C" void end_on_signal(int signal_number)
{
    restore_terminal();
    take_default_action(signal_number, nullptr);
    raise(signal_number);
}

// Stops the process as the signal's default action would, with the terminal
// as it was found, and takes the terminal again once the process goes on. A
// process that nobody could continue (an orphaned process group) is not
// stopped by the system, and goes on at once.
extern "C" void stop_on_signal(int signal_number)
{
    const int saved_errno = errno;
    restore_terminal();
    struct sigaction ours {};
    take_default_action(signal_number, &ours);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    raise(signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    sigprocmask(SIG_BLOCK, &just_this, nullptr);
    sigaction(signal_number, &ours, nullptr);
    resume_raw_mode();
    errno = saved_errno;
}

// A continue that did not pass through stop_on_signal: the process was
// stopped by SIGSTOP, and the shell may have put its own settings back.
extern "C" void go_on_after_stop(int)
{
    const int saved_errno = errno;
    resume_raw_mode();
    errno = saved_errno;
}

// A signal that was ignored when the tool started (nohup, trap '') stays
// ignored.
void catch_signal(int signal_number, void (*handler)(int))
{
    if (signal_number <= 0 || signal_number >= NSIG || state.caught[signal_number]) {
        return;
    }
    struct sigaction found {};
    if (sigaction(signal_number, nullptr, &found) != 0) {
        return;
    }
    if ((found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction ours {};
    ours.sa_handler = handler;
    // No other signal's handler runs inside this one.
    sigfillset(&ours.sa_mask);
    ours.sa_flags = SA_RESTART;
    state.caught[signal_number] = sigaction(signal_number, &ours, &state.saved_actions[signal_number]) == 0;
}

void catch_signals()
{
    for (const int signal_number : ending_signals) {
        catch_signal(signal_number, end_on_signal);
    }
#ifdef SIGRTMIN
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        catch_signal(signal_number, end_on_signal);
    }
#endif
    for (const int signal_number : stopping_signals) {
        catch_signal(signal_number, stop_on_signal);
    }
    catch_signal(SIGCONT, go_on_after_stop);
}

void put_back_signal_actions()
{
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (state.caught[signal_number]) {
            sigaction(signal_number, &state.saved_actions[signal_number], nullptr);
            state.caught[signal_number] = false;
        }
    }
}

// Holds off the caught signals while the actions are put back, so that a
// signal then finds the terminal as it was found and its own action, and
// takes its own course once they are let through.
class caught_signals_held {
public:
    caught_signals_held()
    {
        sigset_t caught;
        sigemptyset(&caught);
        for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
            if (state.caught[signal_number]) {
                sigaddset(&caught, signal_number);
            }
        }
        sigprocmask(SIG_BLOCK, &caught, &before_);
    }
    ~caught_signals_held() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    caught_signals_held(const caught_signals_held&) = delete;
    caught_signals_held& operator=(const caught_signals_held&) = delete;

private:
    sigset_t before_;
};

// The terminal as it was found, and every action as it was.
void give_terminal_back()
{
    const caught_signals_held held;
    restore_terminal();
    terminal_owned = 0;
    put_back_signal_actions();
}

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

}  // namespace

void console_open()
{
    state = console_state{};
    terminal_owned = 0;
    terminal_raw = 0;
    standard_input_start();
    state.screen = above_standard_streams(open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC));
    state.utf8_screen = state.screen >= 0 && locale_is_utf8();
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &found_settings) != 0) {
        return;
    }
    catch_signals();
    terminal_owned = 1;
    terminal_raw = 1;
    if (!set_terminal(raw_settings(found_settings))) {
        // The terminal refused: it is put back in case part of the change
        // was made, and the keys are read as they come.
        give_terminal_back();
    }
}

int console_read_code()
{
    if (state.code_queued) {
        state.code_queued = false;
        return state.queued_code;
    }
    if (terminal_owned) {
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
    standard_input_finish();
    if (terminal_owned) {
        give_terminal_back();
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

bool standard_input_can_be_set_back()
{
    struct stat status {};
    return fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode) &&
           lseek(STDIN_FILENO, 0, SEEK_CUR) >= 0;
}

void set_standard_input_back(int count)
{
    lseek(STDIN_FILENO, -static_cast<off_t>(count), SEEK_CUR);
}
