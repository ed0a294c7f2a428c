// What the tool prints and the hello program it converts (examples/hello.obj),
// shared by the tests that run the tool.
#ifndef VEZ3K_TESTS_TOOL_TEXTS_H
#define VEZ3K_TESTS_TOOL_TEXTS_H

#include <string>

inline const std::string usage_text =
    "vez3K v1.0 by the vez3k authors (vez3k@example.org)\n"
    "Usage vez3k inputfile outputfile [name]\n"
    "\n"
    "inputfile    : Tasm object file (not binary!!!)\n"
    "outputfile   : The name of the destination .8xp file\n"
    "name         : The internal (TI-83+) name of the program, only the first 8 cha-\n"
    "               racters will be used. If none specified, vez3k will ask for it\n"
    "\n";
inline const std::string banner = "Vez3K OBJ to 8xp converter, by the vez3k authors\n";
inline const std::string prompt = "Program name: ";
inline const std::string hello_object = ":03000000C9C9C9A2\r\n:00000001FF\r\n";
// The AsmPrgm and newline tokens that open every program body.
inline const std::string token_prefix = "\xBB\x6C\x3F";
// What the hello program converts to: the token prefix and the data digits.
inline const std::string hello_body = token_prefix + "C9C9C9";

#endif
