// The whole run of the tool, from the argument vector to the exit status.
#ifndef VEZ3K_CLI_RUN_CONVERTER_H
#define VEZ3K_CLI_RUN_CONVERTER_H

int run_converter(int argument_count, char** arguments);

#endif
