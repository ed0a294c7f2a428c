#include "messages.h"

#include "build_settings.h"
#include "convert/shown_path.h"
#include "standard_output.h"

#include <cstdio>

namespace {

void say(const char* text)
{
    std::fputs(text, stdout);
}

}  // namespace

void print_usage()
{
    say("vez3K v" VEZ3K_VERSION " by " VEZ3K_AUTHOR " (" VEZ3K_CONTACT
        ")\nUsage vez3k inputfile outputfile [name]\n\n");
    say("inputfile    : Tasm object file (not binary!!!)\n");
    say("outputfile   : The name of the destination .8xp file\n");
    say("name         : The internal (TI-83+) name of the program, only the first 8 cha-\n");
    say("               racters will be used. If none specified, vez3k will ask for it\n\n");
}

void print_help()
{
    print_usage();
    say("Options, before inputfile:\n");
    say("  -h, --help   show this text\n");
    say("  --version    show the version and the licence\n");
    say("  --strict     treat warnings as errors: write no file, exit status 7\n");
    say("  --binary     inputfile is raw machine code, not object text\n");
    say("  --           end the options, for an inputfile that starts with '-'\n");
}

void print_version()
{
    say("vez3k " VEZ3K_VERSION "\n");
    say(VEZ3K_COPYRIGHT_LINE "; free software under the " VEZ3K_LICENCE_TITLE ", without warranty\n");
}

void print_unknown_option(const char* option)
{
    char shown[shown_path_most + 1];
    show_path(option, shown);
    std::fprintf(stderr, "vez3k: unknown option '%s'\n", shown);
    print_usage();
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
