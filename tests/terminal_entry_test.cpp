// The name entry at a real terminal: the tool runs on a pseudo-terminal, the
// test types at it and reads back what the terminal showed.
#include "program_file_layout.h"
#include "scratch_files.h"
#include "start_program.h"
#include "tool_texts.h"
#include "written_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class terminal_session {
public:
    // stdout_to_file: standard output redirected to a file; otherwise it is
    // the terminal too.
    terminal_session(const scratch_folder& folder, const std::vector<std::string>& arguments,
                     const char* locale, bool stdout_to_file = true)
        : stdout_path_(folder.file(".stdout"))
    {
        if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return;
        }
        tcgetattr(slave_, &before_);
        std::vector<std::string> command{VEZ3K_TOOL_PATH};
        command.insert(command.end(), arguments.begin(), arguments.end());
        child_ = start_program(command, folder.path(), [&] {
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            dup2(slave_, STDIN_FILENO);
            dup2(slave_, STDERR_FILENO);
            if (stdout_to_file) {
                const int out = open(stdout_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(out, STDOUT_FILENO);
            } else {
                dup2(slave_, STDOUT_FILENO);
            }
            close(master_);
            setenv("LC_ALL", locale, 1);
            return true;
        });
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }

    ~terminal_session()
    {
        if (child_ > 0 && !exited_) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        close(master_);
        close(slave_);
    }

    // True once the tool has taken the terminal into its own key-by-key mode.
    bool wait_for_entry()
    {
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

    void type(const std::string& keys)
    {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    void signal(int signal_number) { kill(child_, signal_number); }

    // Waits for the tool to end; returns how the process ended.
    int wait_for_end()
    {
        for (int i = 0; i < 1000 && !exited_; ++i) {
            drain();
            if (waitpid(child_, &status_, WNOHANG) == child_) {
                exited_ = true;
            } else {
                std::this_thread::sleep_for(10ms);
            }
        }
        drain();
        return status_;
    }

    bool settings_restored()
    {
        termios after{};
        tcgetattr(slave_, &after);
        return same_settings(before_, after);
    }

    // What the terminal showed, without the terminal's own line-end handling.
    const std::string& screen() const { return screen_; }
    std::string standard_output() const { return read_file(stdout_path_); }

private:
    void drain()
    {
        char buffer[512];
        ssize_t count;
        while ((count = read(master_, buffer, sizeof buffer)) > 0) {
            screen_.append(buffer, static_cast<std::size_t>(count));
        }
    }

    std::string stdout_path_;
    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    bool exited_ = false;
    int status_ = 0;
    termios before_{};
    std::string screen_;
};

struct typed_case {
    const char* label;
    std::string keys;
    std::string expected_screen;  // the echo, on a UTF-8 terminal
    std::string expected_name;
};

// Test names show the label, not the case's bytes.
void PrintTo(const typed_case& c, std::ostream* out)
{
    *out << c.label;
}

class terminal_entry : public testing::TestWithParam<typed_case> {};

TEST_P(terminal_entry, echoes_on_the_terminal_and_stores_the_name)
{
    const typed_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    terminal_session session(folder, {"in.obj", "out.8xp"}, "C.UTF-8");
    ASSERT_TRUE(session.wait_for_entry());
    session.type(c.keys);
    const int status = session.wait_for_end();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(session.screen(), c.expected_screen);
    EXPECT_EQ(session.standard_output(), banner + prompt);
    EXPECT_EQ(read_file(folder.file("out.8xp")).substr(name_offset, name_size), c.expected_name);
    EXPECT_TRUE(session.settings_restored());
    keep_written_file(folder.file("out.8xp"), std::string("terminal_") + c.label, c.expected_name,
                      hello_body);
}

INSTANTIATE_TEST_SUITE_P(
    terminal, terminal_entry,
    testing::Values(typed_case{"typed_name", "HELLO\r", "HELLO", std::string("HELLO\0\0\0", 8)},
                    typed_case{"enter_at_once", "\r", "", std::string(8, '\0')},
                    typed_case{"backspace_as_delete_and_as_ctrl_h",
                               "ABC\x7F"
                               "D\x08"
                               "E\r",
                               "ABC\b \bD\b \bE", std::string("ABE\0\0\0\0\0", 8)},
                    typed_case{"backspace_with_nothing_typed",
                               "\x7F\x08"
                               "A\r",
                               "A", std::string("A\0\0\0\0\0\0\0", 8)},
                    typed_case{"left_arrow_erases", "AB\x1B[DC\x1BOD\r", "AB\b \bC\b \b",
                               std::string("A\0\0\0\0\0\0\0", 8)},
                    typed_case{"other_keys_are_ignored_whole",
                               "A\x1B[A\x1B[B\x1B[C\x1BOA\x1B[1;5D\x1B[3~\x1B[15~\x1BOPB\r", "AB",
                               std::string("AB\0\0\0\0\0\0", 8)},
                    typed_case{"eighth_character_neither_shown_nor_stored", "ABCDEFGHI\r", "ABCDEFG",
                               std::string("ABCDEFG\0", 8)},
                    typed_case{"ctrl_c_is_a_character",
                               "A\x03"
                               "B\r",
                               "A\u2665B",
                               std::string("A\x03"
                                           "B\0\0\0\0\0",
                                           8)},
                    typed_case{"control_codes_show_as_screen_characters", "\t\x01\x1F\n\a\r",
                               "\u25CB\u263A\u25BC\x1B"
                               "D\a",
                               std::string("\t\x01\x1F\n\a\0\0\0", 8)}),
    [](const testing::TestParamInfo<typed_case>& info) { return info.param.label; });

TEST(terminal, lone_escape_is_a_character_shown_as_its_glyph)
{
    for (const auto& [locale, shown] : {std::pair<const char*, std::string>{"C.UTF-8", "A\u2190B"},
                                        std::pair<const char*, std::string>{"C", "A?B"}}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        terminal_session session(folder, {"in.obj", "out.8xp"}, locale);
        ASSERT_TRUE(session.wait_for_entry());
        session.type("A\x1B");
        std::this_thread::sleep_for(400ms);
        session.type("B\r");
        session.wait_for_end();
        EXPECT_EQ(session.screen(), shown) << locale;
        EXPECT_EQ(read_file(folder.file("out.8xp")).substr(name_offset, name_size), std::string("A\x1B"
                                                                                                "B\0\0\0\0\0",
                                                                                                8));
        EXPECT_TRUE(session.settings_restored());
    }
}

TEST(terminal, signal_during_the_entry_restores_the_terminal)
{
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        terminal_session session(folder, {"in.obj", "out.8xp"}, "C");
        ASSERT_TRUE(session.wait_for_entry());
        session.type("AB");
        std::this_thread::sleep_for(50ms);
        session.signal(signal_number);
        const int status = session.wait_for_end();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << strsignal(signal_number);
        EXPECT_TRUE(session.settings_restored()) << strsignal(signal_number);
        EXPECT_FALSE(file_exists(folder.file("out.8xp")));
    }
}

TEST(terminal, missing_input_is_reported_on_the_line_of_the_name)
{
    scratch_folder folder;
    terminal_session session(folder, {"missing.obj", "out.8xp"}, "C", false);
    ASSERT_TRUE(session.wait_for_entry());
    session.type("HELLO\r");
    const int status = session.wait_for_end();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    // The terminal turns each line feed into CR LF.
    EXPECT_EQ(session.screen(),
              "Vez3K OBJ to 8xp converter, by the vez3k authors\r\n"
              "Program name: HELLOError opening inputfile\r\n");
    EXPECT_TRUE(session.settings_restored());
}

}  // namespace
