#include "tool_runner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string tool_path()
{
    const char* chosen = std::getenv("VEZ3K_TEST_TOOL");
    return chosen != nullptr && *chosen != '\0' ? chosen : VEZ3K_TOOL_PATH;
}

// A program to start the tool through (wine, for the Windows build).
std::string launcher()
{
    const char* chosen = std::getenv("VEZ3K_TEST_LAUNCHER");
    return chosen != nullptr ? chosen : "";
}

}  // namespace

std::string as_printed(const std::string& text)
{
    const char* crlf = std::getenv("VEZ3K_TEST_CRLF");
    if (crlf == nullptr || std::strcmp(crlf, "1") != 0) {
        return text;
    }
    std::string printed;
    for (const char c : text) {
        if (c == '\n') {
            printed += '\r';
        }
        printed += c;
    }
    return printed;
}

tool_run run_tool(const std::string& work_folder, const std::vector<std::string>& arguments,
                  const tool_options& options)
{
    const std::string input_path = work_folder + "/.stdin";
    const std::string output_path = work_folder + "/.stdout";
    write_file(input_path, options.input);

    std::vector<std::string> command;
    if (!launcher().empty()) {
        command.push_back(launcher());
    }
    command.push_back(tool_path());
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        // No controlling terminal: the run sees what it would under CI.
        setsid();
        const int in = options.no_input ? open("/dev/null", O_WRONLY) : open(input_path.c_str(), O_RDONLY);
        const int out = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || chdir(work_folder.c_str()) != 0) {
            _exit(127);
        }
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        if (options.file_size_limit >= 0) {
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.file_size_limit);
            setrlimit(RLIMIT_FSIZE, &limit);
            // Writes past the limit then fail with an error instead of ending the run.
            signal(SIGXFSZ, SIG_IGN);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    tool_run run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(output_path)};
    std::remove(input_path.c_str());
    std::remove(output_path.c_str());
    return run;
}

scratch_folder::scratch_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vez3k-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    path_ = pattern;
}

scratch_folder::~scratch_folder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool file_exists(const std::string& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

void keep_written_file(const std::string& path, const std::string& label, const std::string& expected_name,
                       const std::string& expected_body)
{
    const std::filesystem::path folder = VEZ3K_WRITTEN_FILES_PATH;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::filesystem::copy_file(path, folder / (label + ".8xp"),
                               std::filesystem::copy_options::overwrite_existing, ignored);
    write_file((folder / (label + ".expect")).string(), expected_name + expected_body);
}
