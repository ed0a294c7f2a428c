// The keyboard and screen that the name entry works with, one small layer per
// platform. Codes are those of a PC console: a cursor or function key arrives
// as the extended-key prefix followed by its key code.
#ifndef VEZ3K_CLI_CONSOLE_H
#define VEZ3K_CLI_CONSOLE_H

// The PC console's codes that the entry and the layers speak.
constexpr int bell_code = 0x07;
constexpr int backspace_code = 0x08;
constexpr int line_feed_code = 0x0A;
constexpr int enter_code = 0x0D;
constexpr int escape_code = 0x1B;
constexpr int extended_key_prefix = 0x00;
// The second codes of the extended keys.
constexpr int ctrl_2_key = 0x03;  // the key that gives a zero code on a PC keyboard
constexpr int home_key = 0x47;
constexpr int up_arrow_key = 0x48;
constexpr int left_arrow_key = 0x4B;
constexpr int right_arrow_key = 0x4D;
constexpr int end_key = 0x4F;
constexpr int down_arrow_key = 0x50;
// What a layer gives for an extended key that has no code of its own here.
constexpr int unnamed_key = 0x00;

// What console_read_code returns when no key will come any more: redirected
// input at its end, a terminal that went away, or the key that ends the input
// where the keys are typed (a POSIX terminal's end-of-file key, Ctrl-D unless
// stty says otherwise; Ctrl-Z at the Windows console), which is no key of
// the name.
constexpr int console_input_ended = -1;

// Starts the entry: keys are read one at a time, without echo. Ctrl-C ends
// the run as an interrupt does, with the entry's line ended and no file
// written. Whatever it changes, console_close puts back, and so does a signal
// that ends the process before that.
void console_open();
// The next code, or console_input_ended.
int console_read_code();
// True when the keys are typed (a terminal in raw mode, the console's
// keyboard), false when they are the bytes of redirected input.
bool console_keys_are_typed();
// Shows one code at the cursor, as the console shows it: bell_code rings the
// bell, backspace_code moves one place left, line_feed_code one line down, any
// other code is its screen character. The echo goes to the screen, never to
// standard output.
void console_echo(unsigned char code);
// Shows the Greek theta at the cursor, where the user typed it for the
// calculator's theta: as itself where the screen can show it.
void console_echo_theta();
void console_close();

// After the run: ends the screen line that the last entry's echo left the
// cursor on, so that what comes next (a warning, the shell's prompt) starts
// on a line of its own. Nothing happens when that entry had no screen to
// echo on, nor when printed_after_entry and standard output is that screen:
// what it printed has ended the line.
void console_end_entry_line(bool printed_after_entry);

// Holds the console open for as long as it lives, so that it is closed on
// every way out of the entry.
class console_session {
public:
    console_session() { console_open(); }
    ~console_session() { console_close(); }
    console_session(const console_session&) = delete;
    console_session& operator=(const console_session&) = delete;
};

#endif
