// The tool on a real pseudo-terminal, as a job under a shell with job
// control: the test types at the terminal, signals the tool, and reads back
// what the terminal showed and how the tool ended.
#ifndef VEZ3K_TESTS_TERMINAL_SESSION_H
#define VEZ3K_TESTS_TERMINAL_SESSION_H

#include "scratch_files.h"

#include <sys/types.h>
#include <termios.h>
#include <cstddef>
#include <string>
#include <vector>

struct terminal_options {
    const char* locale = "C";
    // Standard output, standard error redirected to a file; otherwise it is
    // the terminal too.
    bool stdout_to_file = true;
    bool stderr_to_file = true;
    bool input_closed = false;  // started with standard input closed (<&-)
    int ignored_signal = 0;     // ignored when the tool starts, as under nohup
    // A job in the background: any change to the terminal's settings stops
    // it (SIGTTOU).
    bool background = false;
    // Standard output a pipe that is full when the tool starts: its first
    // write waits until the test reads it (wait_for_output).
    bool stdout_held = false;
    // The terminal's end-of-file character (stty eof); -1 leaves the
    // pseudo-terminal's own, Ctrl-D.
    int end_of_file_key = -1;
};

class terminal_session {
public:
    terminal_session(const scratch_folder& folder, const std::vector<std::string>& arguments,
                     const terminal_options& options = {});
    ~terminal_session();
    terminal_session(const terminal_session&) = delete;
    terminal_session& operator=(const terminal_session&) = delete;

    // True once the tool has taken the terminal into its own key-by-key mode.
    bool wait_for_entry();
    // Types the keys, as many as the terminal takes while the tool reads
    // them, however many that is.
    void type(const std::string& keys);
    // True once what the terminal showed ends with this text: the tool has
    // read and echoed the keys typed before it.
    bool wait_for_screen(const std::string& end);
    void signal(int signal_number);
    // True once waitpid shows the tool stopped.
    bool wait_for_stop();
    // Waits for the tool to end; returns how the process ended, as waitpid
    // gives it, or -1 when it did not end in time.
    int wait_for_end();

    bool settings_restored();
    // Puts the terminal's settings back as they were before the tool ran, as
    // a shell does when a job stops.
    void put_settings_back();
    // What can be read from the terminal now, as the next program would.
    std::string unread_keys();

    // What the terminal showed, without the terminal's own line-end handling.
    const std::string& screen() const { return screen_; }
    std::string standard_output() const { return held_stdout_ >= 0 ? held_output_ : read_file(stdout_path_); }
    // With stdout_held: reads the pipe until what the tool wrote to it ends
    // with this text.
    bool wait_for_output(const std::string& end);
    std::string standard_error() const { return read_file(stderr_path_); }

private:
    void drain();
    // The next state change that the shell reported, within wait_ms.
    bool next_report(int& status, int wait_ms);

    std::string stdout_path_;
    std::string stderr_path_;
    int master_ = -1;
    int slave_ = -1;
    int reports_ = -1;             // what the shell reports: the tool's id, then its states
    int held_stdout_ = -1;         // with stdout_held, the pipe's end that the test reads
    std::size_t held_filler_ = 0;  // the bytes that filled it, still to be read
    std::string held_output_;      // what the tool wrote there
    pid_t shell_ = -1;
    pid_t tool_ = -1;
    bool ended_ = false;
    int status_ = -1;
    termios before_{};
    std::string screen_;
};

#endif
