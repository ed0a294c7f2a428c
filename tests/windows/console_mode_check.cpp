// console_mode_check REPORT PROGRAM [ARGUMENT...]: runs PROGRAM in this
// console and writes to the file REPORT the console's input mode before it
// starts, once PROGRAM has changed it (the entry has begun: keys may be typed
// now), and after PROGRAM has ended, then PROGRAM's exit status in full. Its
// standard handles are PROGRAM's, so that the report stays out of them. A
// Ctrl-C at the console does not end it, so that it reports how PROGRAM
// ended. Ends with PROGRAM's exit status, or 100 when it cannot be started.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Quotes an argument the way the C runtime splits a command line again.
std::string quoted(const char* argument)
{
    std::string text = "\"";
    int backslashes = 0;
    for (const char* at = argument; *at != '\0'; ++at) {
        if (*at == '\\') {
            ++backslashes;
            continue;
        }
        if (*at == '"') {
            text.append(static_cast<std::size_t>(backslashes * 2 + 1), '\\');
        } else {
            text.append(static_cast<std::size_t>(backslashes), '\\');
        }
        backslashes = 0;
        text += *at;
    }
    text.append(static_cast<std::size_t>(backslashes * 2), '\\');
    return text + "\"";
}

// The console's own input, whatever standard input is.
DWORD console_input_mode()
{
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) {
        mode = 0xFFFFFFFF;
    }
    if (input != INVALID_HANDLE_VALUE) {
        CloseHandle(input);
    }
    return mode;
}

void report(std::FILE* file, const char* moment, DWORD mode)
{
    std::fprintf(file, "%s 0x%04lx\n", moment, static_cast<unsigned long>(mode));
    std::fflush(file);
}

// Handled here, and not ignored: the child does not inherit a handler, while
// it would inherit the ignoring.
BOOL WINAPI outlast_control_events(DWORD)
{
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: console_mode_check REPORT PROGRAM [ARGUMENT...]\n");
        return 100;
    }
    std::FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 100;
    }
    std::string command_line = quoted(argv[2]);
    for (int index = 3; index < argc; ++index) {
        command_line += ' ';
        command_line += quoted(argv[index]);
    }

    SetConsoleCtrlHandler(outlast_control_events, TRUE);
    const DWORD before = console_input_mode();
    report(file, "before", before);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &command_line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "cannot start %s: error %lu\n", argv[2],
                     static_cast<unsigned long>(GetLastError()));
        std::fclose(file);
        return 100;
    }
    while (WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT) {
        const DWORD now = console_input_mode();
        if (now != before) {
            report(file, "during", now);
            break;
        }
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    report(file, "after", console_input_mode());

    DWORD status = 100;
    GetExitCodeProcess(process.hProcess, &status);
    std::fprintf(file, "status 0x%08lx\n", static_cast<unsigned long>(status));
    std::fclose(file);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
