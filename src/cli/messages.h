// The texts the command line prints on standard output, exactly as it prints
// them: the usage text, the banner, the prompt and a failed run's message.
// The warnings on standard error are worded beside the checks that find them.
#ifndef VEZ3K_CLI_MESSAGES_H
#define VEZ3K_CLI_MESSAGES_H

#include "exit_status.h"

void print_usage();
void print_banner();
// Shown without a line break and flushed, so it is on screen before the entry.
void print_prompt();
// The message of a failed run; nothing for written or usage_shown.
void print_failure(exit_status status);

#endif
