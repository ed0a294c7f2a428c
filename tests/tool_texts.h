// What the tool prints and the hello program it converts (examples/hello.obj),
// shared by the tests of the built tool and the unit tests of the parts that
// word or build them.
#ifndef VEZ3K_TESTS_TOOL_TEXTS_H
#define VEZ3K_TESTS_TOOL_TEXTS_H

#include <cstddef>
#include <string>

// The project's version, given by the build (tests/CMakeLists.txt).
#ifndef VEZ3K_PROJECT_VERSION
#error "the tests are built with VEZ3K_PROJECT_VERSION, the project's version"
#endif

inline const std::string usage_text =
    "vez3K v" VEZ3K_PROJECT_VERSION
    " by the vez3k authors (vez3k@example.org)\n"
    "Usage vez3k inputfile outputfile [name]\n"
    "\n"
    "inputfile    : Tasm object file (not binary!!!)\n"
    "outputfile   : The name of the destination .8xp file\n"
    "name         : The internal (TI-83+) name of the program, only the first 8 cha-\n"
    "               racters will be used. If none specified, vez3k will ask for it\n"
    "\n";
// --help: the operands, the options and the exit statuses.
inline const std::string help_text =
    "Usage: vez3k [options] inputfile outputfile [name]\n"
    "Turn a TASM object file into a TI-83 Plus program file (.8xp).\n"
    "\n"
    "  inputfile    the object file that TASM writes (Intel HEX record text), or\n"
    "               with --binary the machine code; - reads it from standard input\n"
    "  outputfile   the program file to write, NAME.8xp\n"
    "  name         the program's name on the calculator, its first 8 characters:\n"
    "               A-Z, 0-9 and theta ([); without it, vez3k asks for it\n"
    "\n"
    "Options, anywhere before --:\n"
    "  -h, --help   show this text\n"
    "  --version    show the version and the licence\n"
    "  --strict     treat warnings as errors: write no file, exit status 7\n"
    "  --binary     inputfile is raw machine code, not object text\n"
    "  --compiled   write a compiled program: the machine code, not its digits\n"
    "  -q, --quiet  print no banner\n"
    "  --           end the options: every argument after it is an operand\n"
    "\n"
    "Exit status:\n"
    "  0  the program file was written\n"
    "  1  the usage text: too few operands, an unknown option, or - without a name\n"
    "  2  the input cannot be opened\n"
    "  3  the output cannot be opened, or is refused\n"
    "  4  the input holds more than a program can\n"
    "  5  reading the input failed\n"
    "  6  writing the output failed\n"
    "  7  --strict, and there was something to warn about\n"
    "  8  the input holds no program\n"
    "\n"
    "The manual page, man vez3k, says more.\n";
// --version: the version and the licence.
inline const std::string version_text =
    "vez3k " VEZ3K_PROJECT_VERSION
    "\n"
    "Copyright (c) 2026 the vez3k authors; free software under the MIT License, without warranty\n";
// Why a run with the input on standard input and no name shows the usage
// text, on standard error.
inline const std::string entry_refused =
    "vez3k: the input is read from standard input ('-'): give the program name after outputfile";
inline const std::string banner = "Vez3K OBJ to 8xp converter, by the vez3k authors\n";
inline const std::string prompt = "Program name: ";

// The message of each failed run, on standard output after the banner.
inline const std::string input_not_opened = "Error opening inputfile\n";
inline const std::string output_not_opened = "Error opening outputfile\n";
inline const std::string input_too_large = "Error inputfile too large\n";
inline const std::string input_not_read = "Error reading inputfile\n";
inline const std::string output_not_written = "Error writing outputfile\n";
inline const std::string warnings_as_errors = "Error warnings treated as errors\n";
inline const std::string input_holds_no_program = "Error inputfile holds no program\n";

// Why an output was left alone, after "vez3k: PATH" on standard error.
inline const std::string not_a_program_file_reason =
    ": is not a calculator file: not replaced; remove it first or name the output NAME.8xp\n";
inline const std::string changed_while_written_reason =
    ": was changed by another program while the program file was being written: not replaced\n";
inline const std::string block_device_reason = ": is a block device: not written\n";

// What opens a warning on standard error that is about no line of the text.
inline const std::string warning_prefix = "vez3k: warning: ";
// What every warning about the program name ends with.
inline const std::string name_rules =
    ": the calculator's menus cannot reach the program; a name has 1 to 8 characters, A-Z, 0-9 and [ "
    "(theta), and starts with a letter or [";
// The warnings for two names: hello, and HELLO with a line feed after it.
inline const std::string lower_case_name_warning =
    "program name 'hello' holds the lower-case letter 'h'" + name_rules;
inline const std::string line_feed_name_warning =
    "program name 'HELLO\\n' holds a line feed ('\\n')" + name_rules;
// The warning about an output whose name does not end in .8xp, for its path
// as the message shows it.
inline std::string output_ending_warning(const std::string& shown_path)
{
    return "output file '" + shown_path +
           "' does not end in .8xp: link software recognises a program file by that ending, and may refuse "
           "the file without it";
}
// The warning about object text given with --binary.
inline const std::string object_text_as_binary_warning =
    "the input is text that starts with ':', as object text does: --binary takes its characters as machine "
    "code; leave --binary out for the object file that TASM writes";

// The note for a program of more bytes than a program loaded at 9D95h can
// run as code before C000h.
inline std::string code_size_note(std::size_t bytes)
{
    return "vez3k: note: the program holds " + std::to_string(bytes) +
           " bytes of machine code and data: the calculator runs no code at or above C000h, which a program "
           "loaded at 9D95h reaches after 8811 bytes; code must stay below it, data may lie there";
}
// What a run with this many bytes of code adds to standard error: the note's
// line past the 8,811 bytes that may run as code, nothing up to them.
inline std::string code_size_lines(std::size_t bytes)
{
    return bytes > 8811 ? code_size_note(bytes) + "\n" : "";
}

inline const std::string hello_object = ":03000000C9C9C9A2\r\n:00000001FF\r\n";
// The hello program with a wrong checksum in its first record, and the
// warning about that line, after "PATH:1: warning: ".
inline const std::string bad_checksum_object = ":03000000C9C9C9A3\r\n:00000001FF\r\n";
inline const std::string bad_checksum_warning = "record checksum is A3, expected A2";
// The AsmPrgm and newline tokens that open every program body.
inline const std::string token_prefix = "\xBB\x6C\x3F";
// What the hello program converts to: the token prefix and the data digits.
inline const std::string hello_body = token_prefix + "C9C9C9";

#endif
