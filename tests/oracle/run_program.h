// Runs one of the outside tools that make the test inputs (the assembler, the
// record converter) and waits for it.
#ifndef VEZ3K_TESTS_ORACLE_RUN_PROGRAM_H
#define VEZ3K_TESTS_ORACLE_RUN_PROGRAM_H

#include <string>
#include <vector>

// The program's exit status, or -1 when it could not start or did not exit.
// Its messages go to the test's own standard error.
int run_program(const std::string& work_folder, const std::vector<std::string>& command);

#endif
