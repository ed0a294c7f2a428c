// The texts of the command line itself, exactly as it prints them: the
// usage text, the help, the version, the refusal of an unknown option, the
// banner and the prompt. What a run reports at its end is worded by the
// conversion (run_report.h).
#ifndef VEZ3K_CLI_MESSAGES_H
#define VEZ3K_CLI_MESSAGES_H

void print_usage();
// The usage text, then the options.
void print_help();
void print_version();
// The option on standard error, then the usage text.
void print_unknown_option(const char* option);
void print_banner();
// Shown without a line break and flushed, so it is on screen before the entry.
void print_prompt();

#endif
