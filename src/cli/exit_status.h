// The exit statuses of a run. Each failure has one message of its own, which
// print_failure in messages.cpp shows.
#ifndef VEZ3K_CLI_EXIT_STATUS_H
#define VEZ3K_CLI_EXIT_STATUS_H

enum class exit_status : int {
    written = 0,
    usage_shown = 1,
    input_not_opened = 2,
    output_not_opened = 3,
    input_too_large = 4,
    input_not_read = 5,
    output_not_written = 6,
};

#endif
