// Every text the tool prints, exactly as it prints it.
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
