// Program files as another producer writes them: the link software's file
// library, through its own writing calls, so that --test and --decode meet
// files that vez3k did not write.
#ifndef VEZ3K_TESTS_ORACLE_LIBRARY_WRITTEN_FILES_H
#define VEZ3K_TESTS_ORACLE_LIBRARY_WRITTEN_FILES_H

#include <string>
#include <vector>

enum class library_model { ti83, ti83_plus, ti84_plus_ce };

struct library_variable {
    std::string name;
    unsigned char type;  // 05 program, 06 protected program, 15 application variable, ...
    bool archived;
    std::string data;  // the variable's data, a program's length word first
};

// Writes the variables into one file at path with the library; an empty
// string when it wrote it, otherwise what the library said.
std::string write_with_library(const std::string& path, library_model model,
                               const std::vector<library_variable>& variables);

// A program's data: its length, then the body.
std::string program_data(const std::string& body);

#endif
