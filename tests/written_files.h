// Hands the program files the tool wrote to the checks that read every one of
// them back with other tools, once the tests that wrote them have finished.
#ifndef VEZ3K_TESTS_WRITTEN_FILES_H
#define VEZ3K_TESTS_WRITTEN_FILES_H

#include <string>

// Keeps a copy of a program file the tool wrote, for the checks that read
// every written file back with other tools, and beside it what the file must
// hold: the 8 name bytes, then the program body (label.expect).
void keep_written_file(const std::string& path, const std::string& label, const std::string& expected_name,
                       const std::string& expected_body);

#endif
