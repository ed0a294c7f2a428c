// Reads a program file back with the link software's own file library, which
// nobody on this project wrote, and lists whatever in it differs from what
// the tool must have written.
#ifndef VEZ3K_TESTS_ORACLE_PROGRAM_FILE_CHECK_H
#define VEZ3K_TESTS_ORACLE_PROGRAM_FILE_CHECK_H

#include <string>
#include <vector>

struct expected_program {
    std::string name;  // the 8 name bytes, zeros after the characters
    std::string body;  // the program body, token prefix included
    // What --unprotected, --archive and --comment=TEXT change; without them,
    // the protected program in RAM with the usual comment.
    bool unprotected = false;
    bool archived = false;
    std::string comment = "Comment: assembly programm................";
};

// Empty when the file is a well-formed single program that holds exactly the
// expected name and body; otherwise one line per fault.
std::vector<std::string> check_program_file(const std::string& path, const expected_program& expected);

// What keep_written_file leaves beside a written file: the 8 name bytes,
// then the body. False when the file is missing or too short.
bool read_expectation(const std::string& path, expected_program& expected);

#endif
