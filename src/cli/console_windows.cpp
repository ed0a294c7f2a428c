// The console on Windows. The keys come from the console keyboard through the
// C runtime's _getch, which already speaks the PC console's codes; when
// standard input is redirected, they are its bytes. The echo is written to
// the console screen (CONOUT$), so it never enters redirected standard output.
#include "console.h"

#include "screen_glyphs.h"
#include "standard_input.h"

#include <conio.h>
#include <windows.h>
#include <cstdio>

namespace {

// The grey cursor keys and other keys of the enhanced keyboard lead with
// this code instead of 0x00; the entry knows only one kind of extended key.
constexpr int enhanced_key = 0xE0;
// What _getch gives for Ctrl-C: while it reads, it holds the console's own
// Ctrl-C handling off, and the key arrives as this code.
constexpr int ctrl_c_code = 0x03;
// Ctrl-Z, the console's end of input: a line read from the console ends the
// input where it starts with Ctrl-Z (typed Ctrl-Z, then Enter). The entry
// reads key by key, as Enter ends it at once, so Ctrl-Z ends it at once too.
// Ctrl-D, the POSIX terminal's end of input, means nothing to the console,
// and is a character here, as every other control key.
constexpr int ctrl_z_code = 0x1A;

struct console_state {
    bool keyboard;  // standard input is the console, whose mode we changed
    HANDLE keyboard_handle;
    DWORD saved_mode;
    HANDLE screen;         // the console screen, or INVALID_HANDLE_VALUE when there is none
    bool entry_on_screen;  // the last entry was echoed there
    bool second_code_due;  // the next _getch is the code of an extended key
};

// The console's control handler runs on a thread of its own and must reach
// the saved mode, so it cannot live on the stack of the entry.
console_state state;

// Set once the console has been put back for an interrupt, so that it is
// done once when a typed Ctrl-C, handed on to the console, reaches the
// handler as well.
volatile LONG interrupt_handled;

void restore_keyboard()
{
    if (state.keyboard) {
        SetConsoleMode(state.keyboard_handle, state.saved_mode);
    }
}

void write_to_screen(wchar_t character)
{
    DWORD written = 0;
    WriteConsoleW(state.screen, &character, 1, &written, nullptr);
}

// An interrupt ends the run as it ends any console program, with the status
// that Ctrl-C gives; no file has been written yet. The console belongs to the
// shell as well, so it gets its input mode back first, and the entry's line
// is ended (the console's own line feed also returns to the first column).
void put_console_back_for_interrupt()
{
    if (InterlockedExchange(&interrupt_handled, 1) != 0) {
        return;
    }
    restore_keyboard();
    if (state.screen != INVALID_HANDLE_VALUE) {
        write_to_screen(L'\n');
    }
}

// Ctrl-C and Ctrl-Break end the run as interrupts; closing the console window
// ends it as the system does, with the input mode put back first.
BOOL WINAPI end_on_control_event(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        put_console_back_for_interrupt();
        ExitProcess(STATUS_CONTROL_C_EXIT);
    }
    restore_keyboard();
    return FALSE;
}

// A Ctrl-C that _getch took for a key is handed on to every program of the
// console, as the console would have done (a batch file that runs the tool
// then asks whether to stop it), and ends the run.
[[noreturn]] void end_on_typed_ctrl_c()
{
    put_console_back_for_interrupt();
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

int read_keyboard_key()
{
    const int code = _getch();
    if (code == EOF) {
        return console_input_ended;
    }
    if (state.second_code_due) {
        state.second_code_due = false;
        return code;
    }
    if (code == extended_key_prefix || code == enhanced_key) {
        state.second_code_due = true;
        return extended_key_prefix;
    }
    if (code == ctrl_c_code) {
        end_on_typed_ctrl_c();
    }
    if (code == ctrl_z_code) {
        return console_input_ended;
    }
    return code;
}

// One line down in the same column, scrolling at the bottom. The console's
// own line feed also returns to the first column, so the column is put back.
void move_down_one_line()
{
    CONSOLE_SCREEN_BUFFER_INFO before{};
    if (!GetConsoleScreenBufferInfo(state.screen, &before)) {
        write_to_screen(L'\n');
        return;
    }
    write_to_screen(L'\n');
    CONSOLE_SCREEN_BUFFER_INFO after{};
    if (GetConsoleScreenBufferInfo(state.screen, &after)) {
        COORD position = after.dwCursorPosition;
        position.X = before.dwCursorPosition.X;
        SetConsoleCursorPosition(state.screen, position);
    }
}

}  // namespace

void console_open()
{
    state = console_state{};
    standard_input_start();
    state.screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    state.entry_on_screen = state.screen != INVALID_HANDLE_VALUE;
    state.keyboard_handle = GetStdHandle(STD_INPUT_HANDLE);
    state.keyboard = state.keyboard_handle != INVALID_HANDLE_VALUE && state.keyboard_handle != nullptr &&
                     GetConsoleMode(state.keyboard_handle, &state.saved_mode) != 0;
    if (state.keyboard) {
        // Without processed input, Ctrl-C arrives as the key 0x03 even
        // between two reads, when _getch is not holding the mode off, so that
        // it takes one way out whenever it is typed.
        SetConsoleCtrlHandler(end_on_control_event, TRUE);
        SetConsoleMode(state.keyboard_handle,
                       state.saved_mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                                                              ENABLE_ECHO_INPUT));
    }
}

int console_read_code()
{
    if (state.keyboard) {
        return read_keyboard_key();
    }
    // Not "byte": <windows.h> names a type so.
    const int next = standard_input_next_byte();
    return next == standard_input_ended ? console_input_ended : next;
}

bool console_keys_are_typed()
{
    return state.keyboard;
}

void console_echo(unsigned char code)
{
    if (state.screen == INVALID_HANDLE_VALUE) {
        return;
    }
    if (code == line_feed_code) {
        move_down_one_line();
        return;
    }
    // The console itself rings the bell and moves left for Backspace.
    if (code == bell_code || code == backspace_code) {
        write_to_screen(static_cast<wchar_t>(code));
        return;
    }
    write_to_screen(static_cast<wchar_t>(screen_glyph(code)));
}

void console_echo_theta()
{
    if (state.screen != INVALID_HANDLE_VALUE) {
        write_to_screen(L'\u03B8');
    }
}

void console_close()
{
    standard_input_finish();
    if (state.keyboard) {
        restore_keyboard();
        SetConsoleCtrlHandler(end_on_control_event, FALSE);
        state.keyboard = false;
    }
    if (state.screen != INVALID_HANDLE_VALUE) {
        CloseHandle(state.screen);
        state.screen = INVALID_HANDLE_VALUE;
    }
}

void console_end_entry_line(bool printed_after_entry)
{
    if (!state.entry_on_screen) {
        return;
    }
    state.entry_on_screen = false;
    DWORD mode = 0;
    if (printed_after_entry && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
        return;
    }
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) {
        return;
    }
    // The console's own line feed also returns to the first column.
    DWORD written = 0;
    WriteConsoleW(screen, L"\n", 1, &written, nullptr);
    CloseHandle(screen);
}
