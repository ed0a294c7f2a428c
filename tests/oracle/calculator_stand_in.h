// Runs a program's machine code as the TI-83 Plus would: loaded at 9D95h in
// a Z80 emulator (Debian's libz80ex), with the few system routines that the
// examples and the tutorial programs call through rst 28h answered by a small
// stand-in for the calculator's operating system, on a home screen of 8 rows
// of 16 characters.
#ifndef VEZ3K_TESTS_ORACLE_CALCULATOR_STAND_IN_H
#define VEZ3K_TESTS_ORACLE_CALCULATOR_STAND_IN_H

#include <string>
#include <vector>

struct program_run {
    // The home screen once the program returned: 8 rows, blanks at their
    // ends left out.
    std::vector<std::string> screen;
    std::vector<std::string> calls;   // the system routines called, by name, in order
    std::vector<std::string> faults;  // what the stand-in cannot answer, or a program that never returned
};

program_run run_on_the_calculator(const std::string& machine_code);

#endif
