// The texts of the command line itself, exactly as it prints them: the
// usage text, the help, the version, the refusal of too few operands, of an
// unknown option, of an operand too many and of a name entry, the banner and
// the prompt. What a run reports at its end is
// worded by the conversion (run_report.h).
#ifndef VEZ3K_CLI_MESSAGES_H
#define VEZ3K_CLI_MESSAGES_H

#include "convert/file_comment.h"

void print_usage();
// What the operands are, every option and every exit status.
void print_help();
void print_version();
// The usage text, then on standard error where to look for more.
void print_too_few_operands();
// The option on standard error, then the usage text and where to look.
void print_unknown_option(const char* option);
// The first operand after the name on standard error, then the usage text
// and where to look.
void print_extra_operand(const char* operand);
// Why no name can be entered when the input is standard input, on standard
// error, then the usage text.
void print_entry_refused();
// Why --comment's text cannot be the file's comment, on standard error, and
// where to look.
void print_comment_refused(const file_comment_problem& problem);
// --test or --decode without the files they take, or both of them, on
// standard error, then where to look.
void print_file_options_refused();
// --listing beside --test or --decode, on standard error, then where to look.
void print_listing_beside_refused();
void print_banner();
// Shown without a line break and flushed, so it is on screen before the entry.
void print_prompt();

#endif
