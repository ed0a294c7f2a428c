/*
 * Words the command line's texts and splits them over two streams: usage, help, version, banner
 * and prompt go to standard output through say, refusals and the hint to standard error. Standard
 * output is buffered by main, so the two keep their order on a shared screen only where a flush
 * comes between them. print_help_hint does that flush for the refusals that end in it, and
 * print_prompt does its own. Nothing here ends the run or picks an exit status; that stays with
 * the callers.
 */
#include "messages.h"

#include "build_settings.h"
#include "convert/shown_path.h"
#include "standard_output.h"

#include <cstdio>

namespace {

// Writes the text as it stands: no line break is added, so each string carries its own, and a
// percent sign needs no doubling.
void say(const char* text)
{
    std::fputs(text, stdout);
}

// After the usage text of a usage error, where to look for more. Standard
// output goes first, so that on a shared screen the hint is the last line.
void print_help_hint()
{
    flush_standard_output();
    std::fputs("Try 'vez3k --help' for more information.\n", stderr);
}

// What was refused on standard error, as the user gave it but escaped, then
// the usage text and the hint.
void print_refused(const char* what, const char* argument)
{
    // show_path is given no size, so the buffer has to hold the longest text it makes:
    // shown_path_most characters and the terminating null.
    char shown[shown_path_most + 1];
    show_path(argument, shown);
    // The refusal goes straight to standard error, while the usage text may wait in the output
    // buffer until print_help_hint flushes it. The reader therefore sees the refusal, the usage
    // text and the hint in that order.
    std::fprintf(stderr, "vez3k: %s '%s'\n", what, shown);
    print_usage();
    print_help_hint();
}

}  // namespace

void print_usage()
{
    // The VEZ3K_ macros are joined to the text by literal concatenation, so each must remain a
    // string literal; a const char* variable would not compile here.
    say("vez3K v" VEZ3K_VERSION " by " VEZ3K_AUTHOR " (" VEZ3K_CONTACT
        ")\nUsage vez3k inputfile outputfile [name]\n\n");
    say("inputfile    : Tasm object file (not binary!!!)\n");
    say("outputfile   : The name of the destination .8xp file\n");
    say("name         : The internal (TI-83+) name of the program, only the first 8 cha-\n");
    say("               racters will be used. If none specified, vez3k will ask for it\n\n");
}

void print_help()
{
    // Everything below is typed by hand, not built from the option parser, so a new or renamed
    // option needs its line changed here as well.
    say("Usage: vez3k [options] inputfile outputfile [name]\n");
    say("       vez3k -l [options] inputfile\n");
    say("       vez3k --test FILE...\n");
    say("       vez3k [--strict] --decode INPUT.8xp OUTPUT\n");
    say("Turn a TASM object file into a TI-83 Plus program file (.8xp).\n\n");
    say("  inputfile    the object file that TASM writes (Intel HEX record text), or\n");
    say("               with --binary the machine code; - reads it from standard input\n");
    say("  outputfile   the program file to write, NAME.8xp\n");
    say("  name         the program's name on the calculator, its first 8 characters:\n");
    say("               A-Z, 0-9 and theta ([); without it, vez3k asks for it\n\n");
    say("Options, anywhere before --:\n");
    say("  -h, --help   show this text\n");
    say("  --version    show the version and the licence\n");
    say("  --strict     treat warnings as errors: write no file, exit status 7\n");
    say("  --binary     inputfile is raw machine code, not object text\n");
    say("  --compiled   write a compiled program: the machine code, not its digits\n");
    say("  -q, --quiet  print no banner\n");
    say("  -l, --listing  print the program as one types it in on the calculator, from\n");
    say("               inputfile alone: AsmPrgm, then ADDR  DIGITS  SUM per 8 bytes\n");
    say("  --archive    the file asks the link software to archive the program\n");
    say("  --unprotected  variable type 05, which the program editor opens\n");
    // The 42 is part of the text, not taken from a constant, so it has to follow any change to the
    // limit that the comment is checked against.
    say("  --comment=TEXT  the file's comment: at most 42 characters of printable ASCII\n");
    say("  --           end the options: every argument after it is an operand\n\n");
    say("Program files of any producer, read (no banner):\n");
    say("  -t, --test FILE...\n");
    say("               say what each file holds and, on standard error, what is wrong\n");
    say("               with it: status 0 sound, 7 a finding, 8 no TI-83 Plus program\n");
    say("  -d, --decode INPUT.8xp OUTPUT\n");
    say("               write the program's machine code, as an assembler writes it:\n");
    say("               status 7 for a damaged file, 8 for one with no machine code\n\n");
    // These numbers are literals too, while the commands return run_status values cast to int.
    // Renumbering that enum means changing this table, and the statuses named above under
    // --strict, --test and --decode.
    say("Exit status:\n");
    say("  0  the program file was written\n");
    say("  1  the usage text: too few operands, an extra operand, an unknown option,\n");
    say("     or - without a name\n");
    say("  2  the input cannot be opened\n");
    say("  3  the output cannot be opened, or is refused\n");
    say("  4  the input holds more than a program can\n");
    say("  5  reading the input failed\n");
    say("  6  writing the output failed\n");
    say("  7  --strict, and there was something to warn about\n");
    say("  8  the input holds no program\n\n");
    say("The manual page, man vez3k, says more.\n");
}

void print_version()
{
    say("vez3k " VEZ3K_VERSION "\n");
    say(VEZ3K_COPYRIGHT_LINE "; free software under the " VEZ3K_LICENCE_TITLE ", without warranty\n");
}

void print_too_few_operands()
{
    // With too few operands there is no argument to quote, so this skips print_refused and begins
    // with the usage text itself.
    print_usage();
    print_help_hint();
}

void print_unknown_option(const char* option)
{
    print_refused("unknown option", option);
}

void print_extra_operand(const char* operand)
{
    print_refused("extra operand", operand);
}

void print_entry_refused()
{
    std::fputs("vez3k: the input is read from standard input ('-'): give the program name after outputfile\n",
               stderr);
    // No hint follows, so nothing is flushed here: the usage text leaves the buffer with the rest
    // of standard output, after the reason above.
    print_usage();
}

void print_comment_refused(const file_comment_problem& problem)
{
    char reason[160];
    // The buffer's size goes along with it, so a reason has room for 159 characters and the
    // terminating null.
    describe_file_comment_problem(problem, reason, sizeof reason);
    std::fprintf(stderr, "vez3k: --comment: %s\n", reason);
    print_help_hint();
}

void print_file_options_refused()
{
    std::fputs(
        "vez3k: --test takes one program file or more, --decode a program file and the file to write "
        "its machine code to; give one of the two\n",
        stderr);
    print_help_hint();
}

void print_listing_beside_refused()
{
    std::fputs("vez3k: --listing lists one input, a run of its own: give it without --test and --decode\n",
               stderr);
    print_help_hint();
}

void print_banner()
{
    say("Vez3K OBJ to 8xp converter, by " VEZ3K_AUTHOR "\n");
}

void print_prompt()
{
    say("Program name: ");
    flush_standard_output();
}
