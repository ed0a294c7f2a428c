// Starts a program with its arguments in a child process of the test, and
// waits for it: the tool itself, and the outside tools that make test inputs.
#ifndef VEZ3K_TESTS_START_PROGRAM_H
#define VEZ3K_TESTS_START_PROGRAM_H

#include <sys/types.h>
#include <functional>
#include <string>
#include <vector>

// Run in the child before it becomes the program: its session, redirections,
// limits or terminal. False gives up, and the child ends with status 127, as
// it does when the program cannot be started.
using child_setup = std::function<bool()>;

// Starts command[0], looked up on PATH when it names no folder, with the rest
// of command as its arguments, in work_folder. The child's process id, or -1
// when there is no child.
pid_t start_program(const std::vector<std::string>& command, const std::string& work_folder,
                    const child_setup& setup = {});

// Waits for the child to end: its exit status, or -1 when it did not exit
// normally or cannot be waited for.
int wait_for_exit(pid_t child);

// Starts the program and waits for it; its messages go to the test's own
// standard error.
int run_program(const std::string& work_folder, const std::vector<std::string>& command);

#endif
