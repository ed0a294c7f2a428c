/*
 * Starts the tool with its standard streams on files in the work folder, waits for it, and returns
 * the exit status with both texts. Environment variables choose the program, the launcher and the
 * line ends, so the same tests can run another build. The stream files have fixed names and are
 * removed at the end, so two runs must not overlap in one folder.
 */
#include "tool_runner.h"

#include "scratch_files.h"
#include "start_program.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

std::string launcher()
{
    const char* chosen = std::getenv("VEZ3K_TEST_LAUNCHER");
    return chosen != nullptr ? chosen : "";
}

bool tool_is_posix()
{
    return launcher().empty();
}

std::string tool_path()
{
    const char* chosen = std::getenv("VEZ3K_TEST_TOOL");
    // A variable set to nothing counts as unset.
    return chosen != nullptr && *chosen != '\0' ? chosen : VEZ3K_TOOL_PATH;
}

std::string as_printed(const std::string& text)
{
    const char* crlf = std::getenv("VEZ3K_TEST_CRLF");
    return crlf != nullptr && std::strcmp(crlf, "1") == 0 ? with_crlf(text) : text;
}

std::string with_crlf(const std::string& text)
{
    // A carriage return already there is not looked at: a line that ends in CR LF comes out with
    // CR CR LF.
    std::string converted;
    for (const char c : text) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

std::string copy_of_the_tool_in(const std::string& folder)
{
    const std::string copy = folder + "/.vez3k";
    std::error_code failed;
    std::filesystem::copy_file(tool_path(), copy, std::filesystem::copy_options::overwrite_existing, failed);
    // Another user must be able to run the copy; a failure here ends the whole test program.
    if (failed || chmod(copy.c_str(), 0755) != 0) {
        std::abort();
    }
    return copy;
}

tool_run run_tool(const std::string& work_folder, const std::vector<std::string>& arguments,
                  const tool_options& options)
{
    const std::string input_path = work_folder + "/.stdin";
    const std::string output_path = work_folder + "/.stdout";
    const std::string errors_path = work_folder + "/.stderr";
    write_file(input_path, options.input);

    std::vector<std::string> command;
    if (!launcher().empty()) {
        command.push_back(launcher());
    }
    const bool runs_as_nobody = options.as_nobody && geteuid() == 0;
    command.push_back(runs_as_nobody ? copy_of_the_tool_in(work_folder) : tool_path());
    command.insert(command.end(), arguments.begin(), arguments.end());

    const pid_t child = start_program(command, work_folder, [&] {
        // No controlling terminal: the run sees what it would under CI.
        setsid();
        // An open descriptor wins over no_input, and that over the file. dup shares the read
        // position, so a later run goes on where this one stopped; /dev/null opened for writing
        // alone makes reads fail.
        const int in = options.input_descriptor >= 0 ? dup(options.input_descriptor)
                       : options.no_input            ? open("/dev/null", O_WRONLY)
                                                     : open(input_path.c_str(), O_RDONLY);
        const int out = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errors = open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || errors < 0) {
            return false;
        }
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        // 0 is a limit too; it also holds for .stdout and .stderr, which are regular files.
        if (options.file_size_limit >= 0) {
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.file_size_limit);
            // The tool itself must make a write past the limit an error it
            // reports, rather than the end of the run. A Windows program has
            // no such signal to ignore: under wine it is ignored for it.
            setrlimit(RLIMIT_FSIZE, &limit);
            if (!launcher().empty()) {
                signal(SIGXFSZ, SIG_IGN);
            }
        }
        if (runs_as_nobody) {
            constexpr gid_t nobody = 65534;
            // Groups go first and the user last, since after setuid the process may no longer
            // change its groups.
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
                return false;
            }
        }
        return true;
    });
    // Braces evaluate from left to right, so the wait is over before the files are read.
    tool_run run{wait_for_exit(child), read_file(output_path), read_file(errors_path)};
    std::remove(input_path.c_str());
    std::remove(output_path.c_str());
    std::remove(errors_path.c_str());
    return run;
}
