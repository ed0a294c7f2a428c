// Standard input's terminal in raw mode for the entry. The terminal is put
// back as it was found on every way out: at the end of the entry, on every
// signal that ends the tool (the interrupt key among them), and while job
// control keeps the tool stopped.
#include "raw_terminal.h"

#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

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

struct signal_state {
    // Per signal number: the action found, to be put back, where ours was
    // installed in its place.
    bool caught[NSIG];
    struct sigaction saved_actions[NSIG];
};

signal_state signals;

// What the signal handlers share with the entry; they cannot live on its
// stack. The terminal is ours to put back while terminal_owned is set, and
// is in our raw mode while terminal_raw is set. terminal_raw is set before the
// terminal is changed, so that a signal on the way puts the settings back.
volatile sig_atomic_t terminal_owned;
volatile sig_atomic_t terminal_raw;
// Where the entry is echoed, or -1: a signal that ends the tool ends the
// entry's line there, so that the shell's prompt starts on a line of its own.
volatile sig_atomic_t entry_screen = -1;
// The settings as the tool found them; taken again when it goes on after
// being stopped, since the user may have changed them meanwhile.
struct termios found_settings;
// The terminal's end-of-file key as the entry found it, or -1. Kept apart
// from found_settings, which a signal handler may take anew.
int found_end_of_file_key = -1;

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

// Keys one at a time, unchanged and not echoed. The interrupt key (Ctrl-C)
// still interrupts, as it does everywhere else on the terminal, so that the
// user can stop a run that is about to replace a file; no other key raises a
// signal: Ctrl-Z and Ctrl-\ are characters of the name.
struct termios raw_settings(const struct termios& found)
{
    struct termios raw = found;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
    raw.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
#ifdef VSTATUS
    raw.c_cc[VSTATUS] = _POSIX_VDISABLE;
#endif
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
    if (entry_screen >= 0) {
        // Nothing is left to do if the line cannot be ended.
        [[maybe_unused]] const ssize_t written = write(entry_screen, "\n", 1);
    }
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
    if (signal_number <= 0 || signal_number >= NSIG || signals.caught[signal_number]) {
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
    signals.caught[signal_number] =
        sigaction(signal_number, &ours, &signals.saved_actions[signal_number]) == 0;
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
        if (signals.caught[signal_number]) {
            sigaction(signal_number, &signals.saved_actions[signal_number], nullptr);
            signals.caught[signal_number] = false;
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
            if (signals.caught[signal_number]) {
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

}  // namespace

bool take_terminal(int screen)
{
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &found_settings) != 0) {
        return false;
    }
    // Only a terminal that reads lines has an end-of-file key: without
    // ICANON the character in its place may be another setting's.
    const cc_t end_of_file = found_settings.c_cc[VEOF];
    found_end_of_file_key =
        (found_settings.c_lflag & ICANON) != 0 && end_of_file != _POSIX_VDISABLE ? end_of_file : -1;
    entry_screen = screen;
    signals = signal_state{};
    catch_signals();
    terminal_owned = 1;
    terminal_raw = 1;
    if (set_terminal(raw_settings(found_settings))) {
        return true;
    }
    // The terminal refused: it is put back in case part of the change was
    // made, and the keys are read as they come.
    give_terminal_back();
    return false;
}

void give_terminal_back()
{
    const caught_signals_held held;
    restore_terminal();
    terminal_owned = 0;
    entry_screen = -1;
    found_end_of_file_key = -1;
    put_back_signal_actions();
}

int terminal_end_of_file_key()
{
    return found_end_of_file_key;
}
