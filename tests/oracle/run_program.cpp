/*
 * Forks a child that enters the work folder and becomes the command, while the parent waits for it
 * and hands back its exit status.
 */
#include "run_program.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

int run_program(const std::string& work_folder, const std::vector<std::string>& command)
{
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        if (chdir(work_folder.c_str()) == 0) {
            execvp(argv[0], argv.data());
        }
        // _exit skips the exit handlers and output buffers the child copied from the test.
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
