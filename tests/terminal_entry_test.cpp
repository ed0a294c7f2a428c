// The name entry at a real terminal: the tool runs on a pseudo-terminal, the
// test types at it, signals it, and reads back what the terminal showed.
#include "expected_program_file.h"
#include "labelled_case.h"
#include "scratch_files.h"
#include "terminal_session.h"
#include "tool_runner.h"
#include "tool_texts.h"
#include "written_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every test here drives the tool on a POSIX pseudo-terminal.
template <typename test_base>
class at_a_posix_terminal : public test_base {
protected:
    void SetUp() override { REQUIRES_POSIX_TOOL("it runs on a POSIX pseudo-terminal"); }
};

class terminal : public at_a_posix_terminal<testing::Test> {};

// The name in the program file that the run wrote.
std::string written_name(const scratch_folder& folder)
{
    return name_field(read_file(folder.file("out.8xp")));
}

// AB typed, the entry interrupted: C and Enter end it as if nothing had
// happened in between.
void finish_entry_of_abc(terminal_session& session, const scratch_folder& folder)
{
    session.type("C\r");
    const int status = session.wait_for_end();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(written_name(folder), std::string("ABC\0\0\0\0\0", 8));
    EXPECT_TRUE(session.settings_restored());
}

// The opening of the tests that interrupt an entry: AB typed, and shown, so
// that the tool has read them before anything else reaches it.
bool typed_ab_at_the_entry(terminal_session& session)
{
    if (!session.wait_for_entry()) {
        return false;
    }
    session.type("AB");
    return session.wait_for_screen("AB");
}

// Standard output and standard error on the terminal too, as a user sees a
// run.
terminal_options everything_on_the_terminal()
{
    terminal_options options;
    options.stdout_to_file = false;
    options.stderr_to_file = false;
    return options;
}

struct typed_case : labelled_case {
    std::string keys;
    std::string expected_screen;  // the echo, on a UTF-8 terminal, before the run ends its line
    std::string expected_name;
    std::vector<std::string> expected_warnings;  // on standard error, after "vez3k: warning: "
};

// The warnings of a run, as standard error holds them.
std::string warning_lines(const std::vector<std::string>& warnings)
{
    std::string lines;
    for (const std::string& warning : warnings) {
        lines += warning_prefix + warning + "\n";
    }
    return lines;
}

class terminal_entry : public at_a_posix_terminal<testing::TestWithParam<typed_case>> {};

TEST_P(terminal_entry, echoes_on_the_terminal_and_stores_the_name)
{
    const typed_case& c = GetParam();
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    terminal_options options;
    options.locale = "C.UTF-8";
    terminal_session session(folder, {"in.obj", "out.8xp"}, options);
    ASSERT_TRUE(session.wait_for_entry());
    session.type(c.keys);
    const int status = session.wait_for_end();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Nothing is printed after the entry, so the run ends its line on the
    // terminal; the terminal turns the line feed into CR LF.
    EXPECT_EQ(session.screen(), c.expected_screen + "\r\n");
    EXPECT_EQ(session.standard_output(), banner + prompt);
    EXPECT_EQ(session.standard_error(), warning_lines(c.expected_warnings));
    EXPECT_EQ(written_name(folder), c.expected_name);
    EXPECT_TRUE(session.settings_restored());
    keep_written_file(folder.file("out.8xp"), "terminal_" + c.label, c.expected_name, hello_body);
}

INSTANTIATE_TEST_SUITE_P(
    terminal, terminal_entry,
    testing::Values(
        typed_case{"typed_name", "HELLO\r", "HELLO", std::string("HELLO\0\0\0", 8), {}},
        typed_case{"enter_at_once", "\r", "", std::string(8, '\0'), {empty_name_warning}},
        typed_case{"backspace_as_delete_and_as_ctrl_h",
                   "ABC\x7F"
                   "D\x08"
                   "E\r",
                   "ABC\b \bD\b \bE",
                   std::string("ABE\0\0\0\0\0", 8),
                   {}},
        typed_case{"backspace_with_nothing_typed",
                   "\x7F\x08"
                   "A\r",
                   "A",
                   std::string("A\0\0\0\0\0\0\0", 8),
                   {}},
        typed_case{
            "left_arrow_erases", "AB\x1B[DC\x1BOD\r", "AB\b \bC\b \b", std::string("A\0\0\0\0\0\0\0", 8), {}},
        typed_case{"other_keys_are_ignored_whole",
                   "A\x1B[A\x1B[B\x1B[C\x1BOA\x1B[1;5D\x1B[3~\x1B[15~\x1BOPB\r",
                   "AB",
                   std::string("AB\0\0\0\0\0\0", 8),
                   {}},
        // The eighth character is neither shown nor stored, and the run says
        // so.
        typed_case{"eighth_character_cut",
                   "ABCDEFGHI\r",
                   "ABCDEFG",
                   std::string("ABCDEFG\0", 8),
                   {cut_entered_name_warning("ABCDEFGHI", "ABCDEFG")}},
        // A key that made room takes back what was refused before it.
        typed_case{"eighth_character_erased_again",
                   "ABCDEFGH\x7F\r",
                   "ABCDEFG\b \b",
                   std::string("ABCDEF\0\0", 8),
                   {}},
        typed_case{"ctrl_z_and_ctrl_backslash_are_characters",
                   "A\x1A"
                   "B\x1C\r",
                   "A\u2192B\u221F",
                   std::string("A\x1A"
                               "B\x1C\0\0\0\0",
                               8),
                   {unreachable_name_warning("A\\x1AB\\x1C", "holds '\\x1A'")}},
        // A line feed (Ctrl-J) is a key here: only redirected input
        // ends a name at one.
        typed_case{"control_codes_show_as_screen_characters",
                   "\t\x01\x1F\n\a\r",
                   "\u25CB\u263A\u25BC\x1B"
                   "D\a",
                   std::string("\t\x01\x1F\n\a\0\0\0", 8),
                   {unreachable_name_warning("\\t\\x01\\x1F\\n\\x07", "holds '\\t'")}},
        // Theta typed on a UTF-8 terminal is the calculator's, as in an
        // argument: one character, shown as typed.
        typed_case{"theta", "\xCE\xB8X\r", "\u03B8X", std::string("[X\0\0\0\0\0\0", 8), {}},
        typed_case{"theta_as_the_seventh_character",
                   "ABCDEF\xCE\xB8\r",
                   "ABCDEF\u03B8",
                   std::string("ABCDEF[\0", 8),
                   {}},
        typed_case{"theta_erased",
                   "A\xCE\xB8\x7F"
                   "B\r",
                   "A\u03B8\b \bB",
                   std::string("AB\0\0\0\0\0\0", 8),
                   {}},
        typed_case{"theta_as_the_eighth_character_cut",
                   "ABCDEFG\xCE\xB8\r",
                   "ABCDEFG",
                   std::string("ABCDEFG\0", 8),
                   {cut_entered_name_warning("ABCDEFG\\xCE\\xB8", "ABCDEFG")}},
        // The first byte of theta before another is a character of its own.
        typed_case{"lone_first_byte_of_theta",
                   "\xCE"
                   "A\r",
                   "\u256C"
                   "A",
                   std::string("\xCE"
                               "A\0\0\0\0\0\0",
                               8),
                   {unreachable_name_warning("\\xCEA", "holds '\\xCE'")}},
        // Ctrl-D, the terminal's end of input, ends the entry as the end of
        // redirected input does, and is never a character.
        typed_case{"ctrl_d_at_once", "\x04", "", std::string(8, '\0'), {empty_name_warning}},
        typed_case{"ctrl_d_after_characters", "AB\x04", "AB", std::string("AB\0\0\0\0\0\0", 8), {}},
        typed_case{"ctrl_d_after_the_first_byte_of_theta",
                   "A\xCE\x04",
                   "A\u256C",
                   std::string("A\xCE\0\0\0\0\0\0", 8),
                   {unreachable_name_warning("A\\xCE", "holds '\\xCE'")}},
        // Keys without end: after 4096, the entry ends as at the end of the
        // input.
        typed_case{
            "endless_keys",
            std::string(4096, 'A'),
            "AAAAAAA",
            std::string("AAAAAAA\0", 8),
            {unended_entry_warning, cut_entered_name_warning(std::string(64, 'A') + "...", "AAAAAAA")}}),
    named_by_label{});

TEST_F(terminal, lone_escape_is_a_character_shown_as_its_glyph)
{
    for (const auto& [locale, shown] : {std::pair<const char*, std::string>{"C.UTF-8", "A\u2190B"},
                                        std::pair<const char*, std::string>{"C", "A?B"}}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        terminal_options options;
        options.locale = locale;
        terminal_session session(folder, {"in.obj", "out.8xp"}, options);
        ASSERT_TRUE(session.wait_for_entry());
        session.type("A\x1B");
        // The escape stands alone once no more of a key follows it in time.
        ASSERT_TRUE(session.wait_for_screen(shown.substr(0, shown.size() - 1))) << locale;
        session.type("B\r");
        session.wait_for_end();
        EXPECT_EQ(session.screen(), shown + "\r\n") << locale;
        EXPECT_EQ(written_name(folder), std::string("A\x1B"
                                                    "B\0\0\0\0\0",
                                                    8));
        EXPECT_TRUE(session.settings_restored());
    }
}

// The interrupt key at the prompt: the user sees that the output's name is
// wrong and stops the run before it replaces the file.
TEST_F(terminal, ctrl_c_ends_the_run_as_an_interrupt_and_writes_no_file)
{
    const std::string earlier = "an earlier file, kept byte for byte\n";
    for (const bool output_exists : {false, true}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        if (output_exists) {
            write_file(folder.file("out.8xp"), earlier);
        }
        terminal_session session(folder, {"in.obj", "out.8xp"}, everything_on_the_terminal());
        ASSERT_TRUE(typed_ab_at_the_entry(session)) << session.screen();
        session.type("\x03");
        const int status = session.wait_for_end();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
        EXPECT_TRUE(session.settings_restored());
        // The entry's line is ended, and nothing else is said.
        EXPECT_EQ(session.screen(), with_crlf(banner + prompt + "AB\n"));
        if (output_exists) {
            EXPECT_EQ(read_file(folder.file("out.8xp")), earlier);
        } else {
            EXPECT_FALSE(file_exists(folder.file("out.8xp")));
        }
    }
}

struct signal_case : labelled_case {
    int number;
};

class signal_during_entry : public at_a_posix_terminal<testing::TestWithParam<signal_case>> {};

TEST_P(signal_during_entry, restores_the_terminal_and_ends_the_tool_by_it)
{
    const int signal_number = GetParam().number;
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    terminal_session session(folder, {"in.obj", "out.8xp"});
    ASSERT_TRUE(typed_ab_at_the_entry(session)) << session.screen();
    session.signal(signal_number);
    const int status = session.wait_for_end();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_TRUE(session.settings_restored());
    // What the shell prints next starts on a line of its own.
    EXPECT_EQ(session.screen(), "AB\r\n");
    EXPECT_FALSE(file_exists(folder.file("out.8xp")));
}

// Every signal that can be caught and whose default action ends a process.
INSTANTIATE_TEST_SUITE_P(
    terminal, signal_during_entry,
    testing::Values(signal_case{"HUP", SIGHUP}, signal_case{"INT", SIGINT}, signal_case{"QUIT", SIGQUIT},
                    signal_case{"TERM", SIGTERM}, signal_case{"USR1", SIGUSR1}, signal_case{"USR2", SIGUSR2},
                    signal_case{"ALRM", SIGALRM}, signal_case{"PIPE", SIGPIPE},
                    signal_case{"VTALRM", SIGVTALRM}, signal_case{"PROF", SIGPROF},
                    signal_case{"XCPU", SIGXCPU}, signal_case{"XFSZ", SIGXFSZ}, signal_case{"IO", SIGIO},
                    signal_case{"SYS", SIGSYS}, signal_case{"TRAP", SIGTRAP}, signal_case{"ABRT", SIGABRT},
                    signal_case{"BUS", SIGBUS}, signal_case{"ILL", SIGILL}, signal_case{"FPE", SIGFPE},
                    signal_case{"SEGV", SIGSEGV}, signal_case{"STKFLT", SIGSTKFLT},
                    signal_case{"PWR", SIGPWR}, signal_case{"RTMIN", SIGRTMIN},
                    signal_case{"RTMIN_5", SIGRTMIN + 5}, signal_case{"RTMAX", SIGRTMAX}),
    named_by_label{});

class signal_ignored_at_start : public at_a_posix_terminal<testing::TestWithParam<signal_case>> {};

TEST_P(signal_ignored_at_start, stays_ignored_and_the_entry_goes_on)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    terminal_options options;
    options.ignored_signal = GetParam().number;
    terminal_session session(folder, {"in.obj", "out.8xp"}, options);
    ASSERT_TRUE(typed_ab_at_the_entry(session)) << session.screen();
    // An ignored signal is thrown away when it is sent: nothing to wait for.
    session.signal(GetParam().number);
    finish_entry_of_abc(session, folder);
}

INSTANTIATE_TEST_SUITE_P(terminal, signal_ignored_at_start,
                         testing::Values(signal_case{"HUP", SIGHUP}, signal_case{"INT", SIGINT},
                                         signal_case{"TSTP", SIGTSTP}),
                         named_by_label{});

class job_control : public at_a_posix_terminal<testing::TestWithParam<signal_case>> {};

TEST_P(job_control, stops_with_the_terminal_as_found_and_goes_on_raw)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    terminal_session session(folder, {"in.obj", "out.8xp"});
    ASSERT_TRUE(typed_ab_at_the_entry(session)) << session.screen();
    session.signal(GetParam().number);
    ASSERT_TRUE(session.wait_for_stop());
    EXPECT_TRUE(session.settings_restored());
    session.signal(SIGCONT);
    ASSERT_TRUE(session.wait_for_entry());
    finish_entry_of_abc(session, folder);
}

INSTANTIATE_TEST_SUITE_P(terminal, job_control,
                         testing::Values(signal_case{"TSTP", SIGTSTP}, signal_case{"TTIN", SIGTTIN},
                                         signal_case{"TTOU", SIGTTOU}),
                         named_by_label{});

// SIGSTOP cannot be caught: the terminal stays raw while the tool is stopped,
// and a shell such as bash then puts its own settings back.
TEST_F(terminal, continued_after_the_shell_took_the_terminal_back_goes_raw_again)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    terminal_session session(folder, {"in.obj", "out.8xp"});
    ASSERT_TRUE(typed_ab_at_the_entry(session)) << session.screen();
    session.signal(SIGSTOP);
    ASSERT_TRUE(session.wait_for_stop());
    session.put_settings_back();
    session.signal(SIGCONT);
    ASSERT_TRUE(session.wait_for_entry());
    finish_entry_of_abc(session, folder);
    EXPECT_EQ(session.screen(), "ABC\r\n");
}

TEST_F(terminal, keys_typed_after_the_end_are_left_for_the_next_program)
{
    // Enter, and Ctrl-D, the terminal's end of input.
    for (const std::string end : {"\r", "\x04"}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        terminal_session session(folder, {"in.obj", "out.8xp"});
        ASSERT_TRUE(session.wait_for_entry());
        session.type("AB" + end + "XYZ");
        const int status = session.wait_for_end();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(written_name(folder), std::string("AB\0\0\0\0\0\0", 8));
        EXPECT_TRUE(session.settings_restored());
        EXPECT_EQ(session.unread_keys(), "XYZ");
    }
}

// The end of input is the terminal's own key: with stty eof ^E, Ctrl-E ends
// the entry and Ctrl-D is a character, as in any program reading a line
// there; a terminal without one has none.
TEST_F(terminal, end_of_input_is_the_terminals_own_key)
{
    struct key_case {
        int end_of_file_key;
        std::string keys;
        std::string expected_name;
    };
    for (const key_case& c : {key_case{0x05, "A\x04\x05", std::string("A\x04\0\0\0\0\0\0", 8)},
                              key_case{_POSIX_VDISABLE, "A\x04\r", std::string("A\x04\0\0\0\0\0\0", 8)}}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        terminal_options options;
        options.end_of_file_key = c.end_of_file_key;
        terminal_session session(folder, {"in.obj", "out.8xp"}, options);
        ASSERT_TRUE(session.wait_for_entry());
        session.type(c.keys);
        const int status = session.wait_for_end();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(written_name(folder), c.expected_name) << c.end_of_file_key;
        EXPECT_EQ(session.standard_error(),
                  warning_lines({unreachable_name_warning("A\\x04", "holds '\\x04'")}));
        EXPECT_TRUE(session.settings_restored());
    }
}

// A key typed the moment the prompt shows is read as the entry reads keys:
// the terminal is the entry's before the prompt is written. Standard output
// is held full here, so that the prompt waits to be written while the test
// looks at the terminal.
TEST_F(terminal, takes_the_terminal_before_the_prompt_is_written)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    terminal_options options;
    options.stdout_held = true;
    terminal_session session(folder, {"in.obj", "out.8xp"}, options);
    ASSERT_TRUE(session.wait_for_entry()) << "the terminal is not raw while the prompt waits to be written";
    ASSERT_TRUE(session.wait_for_output(banner + prompt));
    session.type("AB\x04");
    const int status = session.wait_for_end();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(session.screen(), "AB\r\n");
    EXPECT_EQ(written_name(folder), std::string("AB\0\0\0\0\0\0", 8));
    EXPECT_TRUE(session.settings_restored());
}

// Run as a job in the background, where any change to the terminal's
// settings would stop it: the tool ends at once, without touching them.
TEST_F(terminal, closed_standard_input_ends_the_entry_with_an_empty_name)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    terminal_options options;
    options.input_closed = true;
    options.background = true;
    terminal_session session(folder, {"in.obj", "out.8xp"}, options);
    const int status = session.wait_for_end();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(session.standard_output(), banner + prompt);
    EXPECT_EQ(written_name(folder), std::string(8, '\0'));
    EXPECT_TRUE(session.settings_restored());
}

TEST_F(terminal, missing_input_is_reported_on_the_line_of_the_name)
{
    scratch_folder folder;
    terminal_options options;
    options.stdout_to_file = false;
    terminal_session session(folder, {"missing.obj", "out.8xp"}, options);
    ASSERT_TRUE(session.wait_for_entry());
    session.type("HELLO\r");
    const int status = session.wait_for_end();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    // The terminal turns each line feed into CR LF.
    EXPECT_EQ(session.screen(), with_crlf(banner + prompt + "HELLO" + input_not_opened));
    EXPECT_TRUE(session.settings_restored());
}

TEST_F(terminal, warning_after_a_typed_name_starts_on_a_line_of_its_own)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    terminal_session session(folder, {"in.obj", "out.8xp"}, everything_on_the_terminal());
    ASSERT_TRUE(session.wait_for_entry());
    session.type("hello\r");
    const int status = session.wait_for_end();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(session.screen(),
              with_crlf(banner + prompt + "hello\n" + warning_prefix + lower_case_name_warning + "\n"));
    EXPECT_TRUE(session.settings_restored());
}

TEST_F(terminal, error_in_redirected_output_leaves_the_entry_line_to_be_ended)
{
    scratch_folder folder;
    terminal_session session(folder, {"missing.obj", "out.8xp"});
    ASSERT_TRUE(session.wait_for_entry());
    session.type("HELLO\r");
    const int status = session.wait_for_end();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(session.screen(), "HELLO\r\n");
    EXPECT_EQ(session.standard_output(), banner + prompt + input_not_opened);
    EXPECT_EQ(session.standard_error(), "vez3k: missing.obj: " + no_such_file_reason + "\n");
}

}  // namespace
