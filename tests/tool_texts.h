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
    "       vez3k -l [options] inputfile\n"
    "       vez3k --test FILE...\n"
    "       vez3k [--strict] --decode INPUT.8xp OUTPUT\n"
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
    "  -l, --listing  print the program as one types it in on the calculator, from\n"
    "               inputfile alone: AsmPrgm, then ADDR  DIGITS  SUM per 8 bytes\n"
    "  --archive    the file asks the link software to archive the program\n"
    "  --unprotected  variable type 05, which the program editor opens\n"
    "  --comment=TEXT  the file's comment: at most 42 characters of printable ASCII\n"
    "  --           end the options: every argument after it is an operand\n"
    "\n"
    "Program files of any producer, read (no banner):\n"
    "  -t, --test FILE...\n"
    "               say what each file holds and, on standard error, what is wrong\n"
    "               with it: status 0 sound, 7 a finding, 8 no TI-83 Plus program\n"
    "  -d, --decode INPUT.8xp OUTPUT\n"
    "               write the program's machine code, as an assembler writes it:\n"
    "               status 7 for a damaged file, 8 for one with no machine code\n"
    "\n"
    "Exit status:\n"
    "  0  the program file was written\n"
    "  1  the usage text: too few operands, an extra operand, an unknown option,\n"
    "     or - without a name\n"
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
// After the usage text of a usage error, on standard error: where to look.
inline const std::string help_hint = "Try 'vez3k --help' for more information.\n";
// The line on standard error that refuses an option the tool does not know,
// or an operand after the name, each as the line shows it; and all that
// standard error holds for either.
inline std::string unknown_option_line(const std::string& shown_option)
{
    return "vez3k: unknown option '" + shown_option + "'\n";
}
inline std::string extra_operand_line(const std::string& shown_operand)
{
    return "vez3k: extra operand '" + shown_operand + "'\n";
}
inline std::string unknown_option_errors(const std::string& shown_option)
{
    return unknown_option_line(shown_option) + help_hint;
}
inline std::string extra_operand_errors(const std::string& shown_operand)
{
    return extra_operand_line(shown_operand) + help_hint;
}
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
inline const std::string link_not_followed_reason =
    ": is a symbolic link that cannot be followed to its end: not written\n";
inline const std::string changed_while_opened_reason =
    ": was changed by another program while it was being opened\n";
// What a file written in place holds, after the system's reason, where its
// old content did not all come back.
inline const std::string holds_the_new_program =
    ": closing it failed after the new program was written and flushed: it holds the new program";
// The line on a file the run left beside the output, under the name it
// stays there as: what could not be done, and the system's reason.
inline std::string left_beside_line(const std::string& output, const std::string& what,
                                    const std::string& reason, const std::string& name)
{
    return "vez3k: " + output + ": " + what + " (" + reason + "): it stays beside it as " + name + "\n";
}
// The old output, which could not be removed once the new one took its place.
inline std::string old_file_left_beside(const std::string& output, const std::string& reason,
                                        const std::string& name)
{
    return left_beside_line(output, "replaced, but the old file could not be removed", reason, name);
}
// The new file, which could not be removed once the run failed or went
// another way.
inline std::string new_file_left_beside(const std::string& output, const std::string& reason,
                                        const std::string& name)
{
    return left_beside_line(output, "the new file could not be removed", reason, name);
}

// What opens a warning on standard error that is about no line of the text.
inline const std::string warning_prefix = "vez3k: warning: ";
// What every warning about the program name ends with.
inline const std::string name_rules =
    ": the calculator's menus cannot reach the program; a name has 1 to 8 characters, A-Z, 0-9 and [ "
    "(theta), and starts with a letter or [";
// The warning about a name the calculator's menus cannot reach, for the
// name as the warning shows it and what is wrong with it.
inline std::string unreachable_name_warning(const std::string& shown_name, const std::string& fault)
{
    return "program name '" + shown_name + "' " + fault + name_rules;
}
// The warnings for two names: hello, and HELLO with a line feed after it.
inline const std::string lower_case_name_warning =
    unreachable_name_warning("hello", "holds the lower-case letter 'h'");
inline const std::string line_feed_name_warning =
    unreachable_name_warning("HELLO\\n", "holds a line feed ('\\n')");
inline const std::string empty_name_warning = "the program name is empty" + name_rules;
// The warning about a name given whole and cut to its first 8 characters,
// for what was given and the name kept, as the warning shows them.
inline std::string cut_name_warning(const std::string& shown_given, const std::string& shown_name)
{
    return "program name '" + shown_given + "' is cut to its first 8 characters, '" + shown_name + "'";
}
// The same for a name entered, cut to the 7 characters that the name entry
// takes.
inline std::string cut_entered_name_warning(const std::string& shown_given, const std::string& shown_name)
{
    return "program name '" + shown_given + "' is cut to its first 7 characters, '" + shown_name +
           "': the name entry takes no more; give the name as the name argument, which takes 8";
}
// The warning about a name entry that read 4096 keys without an end.
inline const std::string unended_entry_warning =
    "the name entry ended after 4096 keys without Enter or a line end, as at the end of the input: give the "
    "name as a line, as echo NAME | does";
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

// Why the input holds more than a program can, or no program, after
// "vez3k: PATH: " on standard error, without the line end.
inline std::string too_many_digits_reason(unsigned long long digits)
{
    return "holds more than the 23,997 digits a program can: " + std::to_string(digits);
}
inline std::string too_many_bytes_reason(unsigned long long bytes)
{
    return "holds more than the 11,998 bytes a program can: " + std::to_string(bytes);
}
inline std::string compiled_too_many_digits_reason(unsigned long long digits)
{
    return "holds more than the 49,532 digits a compiled program can: " + std::to_string(digits);
}
inline std::string compiled_too_many_bytes_reason(unsigned long long bytes)
{
    return "holds more than the 24,766 bytes a compiled program can: " + std::to_string(bytes);
}
inline const std::string too_long_reason = "is longer than 16 MiB";
inline std::string header_alone_reason(const std::string& second_byte)
{
    return "holds the header of a compiled program (BB " + second_byte +
           ") and no code after it: assemble the program's code after the header";
}
inline const std::string empty_input_reason = "is empty: it holds no program";
// Under --compiled: the record that cannot be decoded, and what is wrong
// with it as its warning says; and the line after the end record.
inline std::string undecodable_record_reason(unsigned long long line, const std::string& warning)
{
    return "line " + std::to_string(line) + ": --compiled cannot decode the record: " + warning;
}
inline std::string undecodable_after_end_reason(unsigned long long line)
{
    return "line " + std::to_string(line) + ": --compiled cannot decode the line after the end record";
}
// Two reasons the system gives, after "vez3k: PATH: ".
inline const std::string no_such_file_reason = "No such file or directory";
inline const std::string no_space_left_reason = "No space left on device";

// Warnings about the object text, after "PATH:LINE: warning: " for a line of
// it, or "vez3k: warning: " for the text as a whole.
inline std::string no_colon_warning(const std::string& shown_character)
{
    return "line starts with '" + shown_character +
           "', not ':': it is no record, yet vez3k reads it as one, and what it copies of it is out of place";
}
// The byte count the record gives, of fewer than 16 bytes, and the data
// bytes it holds.
inline std::string count_mismatch_warning(unsigned said, unsigned held)
{
    return "byte count 0" + std::string(1, "0123456789ABCDEF"[said & 0xF]) + " says " + std::to_string(said) +
           (said == 1 ? " data byte" : " data bytes") + ", but the record holds " + std::to_string(held);
}
inline std::string not_hex_digit_warning(const std::string& shown_character, unsigned column)
{
    return "'" + shown_character + "' in column " + std::to_string(column) +
           " is not a hexadecimal digit (0-9, A-F or a-f)";
}
inline std::string too_short_warning(unsigned digits)
{
    return "record of " + std::to_string(digits) + (digits == 1 ? " digit" : " digits") +
           " after ':' is too short: a record has at least 10, for the byte count, the address, the type and "
           "the checksum";
}
inline std::string odd_digit_count_warning(unsigned digits)
{
    return "record has an odd number of digits after ':' (" + std::to_string(digits) +
           "): every byte takes two";
}
inline std::string placed_elsewhere_warning(const std::string& address)
{
    return "the first data record loads at " + address +
           "h: the calculator runs the program from 9D95h, so its absolute addresses point elsewhere; "
           "assemble it with .org 9D95h";
}
inline std::string not_an_address_record_warning(const std::string& type, int bytes)
{
    return "record of type " + type + " is no address record, which holds " + std::to_string(bytes) +
           " bytes at the address field 0000: its digits are copied into the program as data";
}
// more_lines: how many other lines after the end record there are.
inline std::string after_end_warning(unsigned more_lines)
{
    return "line after the end record" +
           (more_lines == 0 ? "" : " (and " + std::to_string(more_lines) + " more)") +
           ": vez3k still reads it, and it changes the program; the end record (:00000001FF) must be the "
           "last "
           "line";
}
inline const std::string no_end_record_warning =
    "no end record (:00000001FF) after the last line: the object text may have been cut short";
inline const std::string no_data_warning =
    "the object text holds no data: no record of it reaches the program";
// After "byte 0xHH in column N ", which names the first byte that is no text.
inline const std::string not_object_text_warning =
    "is not text: the input does not look like object text; give the object file that TASM writes "
    "(hexadecimal records), or --binary for machine code";
// The text holds no record at all.
inline const std::string no_records_warning =
    "no line starts with ':': it is no object text (an assembler's source or listing?); give the object "
    "file that the assembler writes (hexadecimal records)";

// The note on the header of a compiled program left out, for its second
// byte in hexadecimal: 6D, or 6C as the uncompiled token's.
inline std::string compiled_header_note(const std::string& second_byte)
{
    return "vez3k: note: the program starts with BB " + second_byte +
           ", the header of a compiled program: vez3k left it out, so that the code lands at 9D95h as it was "
           "assembled";
}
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
