#include "messages.h"

#include "build_settings.h"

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

void print_banner()
{
    say("Vez3K OBJ to 8xp converter, by " VEZ3K_AUTHOR "\n");
}

void print_prompt()
{
    say("Program name: ");
    std::fflush(stdout);
}
