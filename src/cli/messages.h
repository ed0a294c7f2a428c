// The texts of the command line itself, exactly as it prints them on
// standard output: the usage text, the banner and the prompt. What a run
// reports at its end is worded by the conversion (run_report.h).
#ifndef VEZ3K_CLI_MESSAGES_H
#define VEZ3K_CLI_MESSAGES_H

void print_usage();
void print_banner();
// Shown without a line break and flushed, so it is on screen before the entry.
void print_prompt();

#endif
