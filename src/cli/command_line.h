// What the command line asks for. Options come before the operands, as POSIX
// utilities take them, so that an operand after the first, such as a name,
// is never taken for one; "--" ends them.
#ifndef VEZ3K_CLI_COMMAND_LINE_H
#define VEZ3K_CLI_COMMAND_LINE_H

#include "convert/conversion_run.h"

enum class command_action : unsigned char {
    convert,
    show_usage,  // fewer than two operands
    show_help,
    show_version,
    refuse_option,  // an option the tool does not know
};

struct command_line {
    command_action action;
    run_options options;
    int operand_count;
    char** operands;
    const char* unknown_option;  // for refuse_option
};

// arguments[0] is the tool's own name. The first of --help, --version and an
// unknown option decides, whatever follows it.
command_line read_command_line(int argument_count, char** arguments);

#endif
