/*
 * Forks a child that runs the setup, if given, enters the work folder and becomes the command. The
 * caller holds its process id and collects the status through wait_for_exit; run_program does
 * both.
 */
#include "start_program.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

pid_t start_program(const std::vector<std::string>& command, const std::string& work_folder,
                    const child_setup& setup)
{
    // Built before the fork: the child only calls what it needs to start.
    std::vector<std::string> words = command;
    // Points into words, which must stay unchanged until execvp.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        if ((!setup || setup()) && chdir(work_folder.c_str()) == 0) {
            execvp(argv[0], argv.data());
        }
        _exit(127);
    }
    return child;
}

int wait_for_exit(pid_t child)
{
    // waitpid would take -1 to mean any child of the test.
    if (child < 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int run_program(const std::string& work_folder, const std::vector<std::string>& command)
{
    return wait_for_exit(start_program(command, work_folder));
}
