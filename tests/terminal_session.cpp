/*
 * Starts the tool under a small job-control shell on a pseudo-terminal and lets the test play the
 * user at the master side. The tool is the shell's child, so only the shell can wait for it; it
 * passes the tool's id and then each waitpid status through the reports_ pipe, where the
 * constructor and the wait functions read them in that order. Each waiting loop also calls drain,
 * which moves output into screen_, so that a full terminal does not block the tool. The test keeps
 * slave_ open to examine settings and unread keys after the tool ends.
 */
#include "terminal_session.h"

#include "start_program.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Compares field by field, since a memcmp of the whole structure would also compare any padding.
// Line speeds are not compared.
bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A pipe whose buffer is full: a write to write_end waits until read_end is
// read. filler is how many bytes fill it.
bool fill_a_pipe(int& read_end, int& write_end, std::size_t& filler)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    read_end = ends[0];
    write_end = ends[1];
    // As small as the system makes it, so that it fills at once.
    fcntl(write_end, F_SETPIPE_SZ, 4096);
    const int flags = fcntl(write_end, F_GETFL);
    // Without this the write that finds the pipe full would block the test itself. With a capacity
    // of 4096, eight blocks of 512 fit and filler ends at 4096.
    fcntl(write_end, F_SETFL, flags | O_NONBLOCK);
    const char block[512] = {};
    filler = 0;
    ssize_t count;
    while ((count = write(write_end, block, sizeof block)) > 0) {
        filler += static_cast<std::size_t>(count);
    }
    // A single byte still fits where a block does not.
    while (write(write_end, block, 1) == 1) {
        ++filler;
    }
    // The tool writes to it as to any standard output, and so waits.
    fcntl(write_end, F_SETFL, flags);
    return filler > 0;
}

void report(int descriptor, int value)
{
    while (write(descriptor, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

// The shell's part, in the process that leads the terminal's session: it
// waits for the tool and reports every change that waitpid shows. The tool's
// process group has its parent in the session, as a job's has, so that the
// system lets it stop.
[[noreturn]] void run_shell(pid_t tool, int reports, int terminal, bool background)
{
    // Shell and tool both set the group and the foreground, so the result is the same whichever
    // runs first.
    setpgid(tool, tool);
    if (!background) {
        tcsetpgrp(terminal, tool);
    }
    report(reports, tool);
    for (;;) {
        int status = 0;
        // Without the two flags waitpid would show only the tool's end, and wait_for_stop would
        // have nothing to read.
        if (waitpid(tool, &status, WUNTRACED | WCONTINUED) < 0) {
            if (errno == EINTR) {
                continue;
            }
            // _exit, because this is a forked copy of the test process: exit would run its exit
            // handlers and flush its buffered output a second time.
            _exit(1);
        }
        report(reports, status);
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            _exit(0);
        }
    }
}

}  // namespace

terminal_session::terminal_session(const scratch_folder& folder, const std::vector<std::string>& arguments,
                                   const terminal_options& options)
    : stdout_path_(folder.file(".stdout")), stderr_path_(folder.file(".stderr"))
{
    int pipe_ends[2];
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0 || pipe(pipe_ends) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return;
    }
    reports_ = pipe_ends[0];
    if (options.end_of_file_key >= 0) {
        termios settings{};
        tcgetattr(slave_, &settings);
        settings.c_cc[VEOF] = static_cast<cc_t>(options.end_of_file_key);
        tcsetattr(slave_, TCSANOW, &settings);
    }
    // Taken after the end-of-file key is set, so that settings_restored expects that key too.
    tcgetattr(slave_, &before_);
    int held_output_end = -1;
    if (options.stdout_held && !fill_a_pipe(held_stdout_, held_output_end, held_filler_)) {
        ADD_FAILURE() << "no pipe to hold standard output";
        return;
    }
    std::vector<std::string> command{tool_path()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The process that runs this callback becomes the shell and never returns from run_shell; only
    // its forked child, the tool, reaches the return.
    shell_ = start_program(command, folder.path(), [&] {
        // A session leader without a controlling terminal is what TIOCSCTTY needs to attach one.
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        close(master_);
        close(pipe_ends[0]);
        const pid_t tool = fork();
        if (tool != 0) {
            run_shell(tool, pipe_ends[1], slave_, options.background);
        }
        close(pipe_ends[1]);
        setpgid(0, 0);
        if (!options.background) {
            // As a shell's child does, so that the tool never starts in the
            // background of its own terminal.
            std::signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(slave_, getpid());
            // An ignored signal stays ignored across exec, so the tool would otherwise never be
            // stopped by SIGTTOU.
            std::signal(SIGTTOU, SIG_DFL);
        }
        dup2(slave_, STDIN_FILENO);
        if (options.stderr_to_file) {
            const int errors = open(stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(errors, STDERR_FILENO);
            close(errors);
        } else {
            dup2(slave_, STDERR_FILENO);
        }
        // stdout_held wins over stdout_to_file, which is true by default.
        if (held_output_end >= 0) {
            dup2(held_output_end, STDOUT_FILENO);
            close(held_output_end);
            close(held_stdout_);
        } else if (options.stdout_to_file) {
            const int out = open(stdout_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            close(out);
        } else {
            dup2(slave_, STDOUT_FILENO);
        }
        close(slave_);
        // Closed only after the files are opened: open takes the lowest free descriptor and would
        // otherwise be given 0.
        if (options.input_closed) {
            close(STDIN_FILENO);
        }
        if (options.ignored_signal != 0) {
            std::signal(options.ignored_signal, SIG_IGN);
        }
        // A tool ended by a signal leaves no core file behind.
        struct rlimit no_core {};
        setrlimit(RLIMIT_CORE, &no_core);
        setenv("LC_ALL", options.locale, 1);
        return true;
    });
    // With the test's copy closed, a read of reports_ meets the end of the pipe once the shell is
    // gone, instead of waiting.
    close(pipe_ends[1]);
    if (held_output_end >= 0) {
        close(held_output_end);
    }
    // drain and type rely on this: their reads and writes must return when the terminal has
    // nothing to give or no room.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (!next_report(tool_, 5000)) {
        ADD_FAILURE() << "the tool did not start";
    }
}

terminal_session::~terminal_session()
{
    // Once the end is reported, the shell has already reaped the tool and its id may belong to
    // another process, so nothing is killed. The shell is still waited for, to leave no zombie.
    if (!ended_) {
        if (tool_ > 0) {
            kill(tool_, SIGKILL);
        }
        if (shell_ > 0) {
            kill(shell_, SIGKILL);
        }
    }
    if (shell_ > 0) {
        waitpid(shell_, nullptr, 0);
    }
    close(reports_);
    close(master_);
    close(slave_);
    if (held_stdout_ >= 0) {
        close(held_stdout_);
    }
}

bool terminal_session::wait_for_entry()
{
    // 500 rounds of 10 ms give the tool about 5 seconds to turn canonical mode off.
    for (int i = 0; i < 500; ++i) {
        termios now{};
        tcgetattr(slave_, &now);
        if ((now.c_lflag & ICANON) == 0) {
            return true;
        }
        drain();
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

void terminal_session::type(const std::string& keys)
{
    // The terminal holds a few KiB of keys that the tool has not read yet;
    // beyond that, the rest waits until it has, and what it echoes meanwhile
    // is read so that it never waits for the test.
    std::size_t typed = 0;
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    while (typed < keys.size() && std::chrono::steady_clock::now() < give_up) {
        const ssize_t count = write(master_, keys.data() + typed, keys.size() - typed);
        if (count > 0) {
            typed += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EINTR) {
            break;
        }
        // POLLIN as well, so that an echo filling the terminal wakes the loop and is drained.
        struct pollfd ready {
            master_, POLLOUT | POLLIN, 0
        };
        poll(&ready, 1, 100);
        drain();
    }
    ASSERT_EQ(typed, keys.size()) << "keys the terminal did not take";
}

bool terminal_session::wait_for_output(const std::string& end)
{
    const auto shown = [&] {
        return held_output_.size() >= end.size() &&
               held_output_.compare(held_output_.size() - end.size(), end.size(), end) == 0;
    };
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    while (held_stdout_ >= 0 && !shown() && std::chrono::steady_clock::now() < give_up) {
        struct pollfd ready {
            held_stdout_, POLLIN, 0
        };
        if (poll(&ready, 1, 100) <= 0) {
            drain();
            continue;
        }
        char buffer[4096];
        const ssize_t count = read(held_stdout_, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        std::size_t at = 0;
        const auto got = static_cast<std::size_t>(count);
        // The filler comes out first and is dropped. With 100 bytes of it left and 130 read, 100
        // are skipped, held_filler_ becomes 0 and the last 30 are appended.
        const std::size_t filler = held_filler_ < got ? held_filler_ : got;
        held_filler_ -= filler;
        at += filler;
        held_output_.append(buffer + at, got - at);
        drain();
    }
    return shown();
}

void terminal_session::signal(int signal_number)
{
    // kill with -1, the value before a start, would signal every process the test may signal.
    ASSERT_GT(tool_, 0);
    kill(tool_, signal_number);
}

bool terminal_session::wait_for_screen(const std::string& end)
{
    const auto shown = [&] {
        return screen_.size() >= end.size() &&
               screen_.compare(screen_.size() - end.size(), end.size(), end) == 0;
    };
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    // The text may already have arrived; screen_ keeps everything since the start, so an earlier
    // match at its end counts.
    drain();
    while (!shown() && std::chrono::steady_clock::now() < give_up) {
        struct pollfd ready {
            master_, POLLIN, 0
        };
        poll(&ready, 1, 100);
        drain();
    }
    return shown();
}

bool terminal_session::next_report(int& status, int wait_ms)
{
    // Waits in slices of 10 ms to drain between them: a tool blocked on terminal output could not
    // reach its next state. False means that time ran out or the pipe ended.
    for (int waited = 0; waited < wait_ms; waited += 10) {
        drain();
        struct pollfd ready {
            reports_, POLLIN, 0
        };
        if (poll(&ready, 1, 10) > 0) {
            return read(reports_, &status, sizeof status) == static_cast<ssize_t>(sizeof status);
        }
    }
    return false;
}

bool terminal_session::wait_for_stop()
{
    int status = 0;
    // The 5 seconds apply to each report, and a continue is skipped. An end met here is kept in
    // status_ for wait_for_end, as the pipe gives it only once.
    while (!ended_ && next_report(status, 5000)) {
        if (WIFSTOPPED(status)) {
            return true;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            ended_ = true;
            status_ = status;
        }
    }
    return false;
}

int terminal_session::wait_for_end()
{
    int status = 0;
    while (!ended_ && next_report(status, 10000)) {
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            ended_ = true;
            status_ = status;
        }
    }
    // Collects what the tool wrote just before it ended. A later call returns the same status at
    // once.
    drain();
    return status_;
}

bool terminal_session::settings_restored()
{
    termios after{};
    tcgetattr(slave_, &after);
    return same_settings(before_, after);
}

void terminal_session::put_settings_back()
{
    // TCSANOW leaves unread input in place, where TCSAFLUSH would discard the keys that
    // unread_keys looks for.
    tcsetattr(slave_, TCSANOW, &before_);
}

std::string terminal_session::unread_keys()
{
    std::string keys;
    const int flags = fcntl(slave_, F_GETFL);
    // The flag belongs to the open terminal, shared with descriptors duplicated from slave_, so it
    // is put back below. The reads consume the keys; in canonical mode they yield only finished
    // lines.
    fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
    char buffer[64];
    ssize_t count;
    while ((count = read(slave_, buffer, sizeof buffer)) > 0) {
        keys.append(buffer, static_cast<std::size_t>(count));
    }
    fcntl(slave_, F_SETFL, flags);
    return keys;
}

void terminal_session::drain()
{
    char buffer[512];
    ssize_t count;
    // Ends when the non-blocking master has nothing more, so it never waits.
    while ((count = read(master_, buffer, sizeof buffer)) > 0) {
        screen_.append(buffer, static_cast<std::size_t>(count));
    }
}
