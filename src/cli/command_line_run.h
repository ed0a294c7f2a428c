// The whole run of the tool, from the argument vector to the exit status.
#ifndef VEZ3K_CLI_COMMAND_LINE_RUN_H
#define VEZ3K_CLI_COMMAND_LINE_RUN_H

int run_converter(int argument_count, char** arguments);

#endif
