// The browser page's way into the core. The page writes the name and the two
// paths into the buffers below, calls vez3k_convert, hands over the input's
// bytes as the core asks for them, takes the program file's bytes as they are
// written, and reads back the status and every line that the command line
// would print for the same run. A program file is tested, decoded and listed
// the same way: vez3k_read_program_file and the listing's lines.
#include "convert/conversion_run.h"
#include "convert/escaped_text.h"
#include "convert/file_comment.h"
#include "convert/given_program_name.h"
#include "convert/object_reader.h"
#include "convert/object_text_lines.h"
#include "convert/program_file_decoding.h"
#include "convert/program_file_reader.h"
#include "convert/program_file_warnings.h"
#include "convert/program_listing.h"
#include "convert/program_name_check.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

// What the page gives the module: the object file's bytes, a block at a time,
// and a place for the program file's. The page has the whole input in memory,
// so reading never fails: 0 is the end of the input.
extern "C" {
__attribute__((import_module("vez3k"), import_name("read_input"))) std::size_t page_read_input(
    unsigned char* into, std::size_t capacity);
__attribute__((import_module("vez3k"), import_name("write_output"))) void page_write_output(
    const unsigned char* bytes, std::size_t count);
}

namespace {

// A name or a path as UTF-8 with a terminating zero: a file's name is far
// shorter on every system the page runs on.
constexpr std::size_t text_capacity = 4096;

char name_text[text_capacity];
char input_path[text_capacity];
char output_path[text_capacity];
char comment_text[text_capacity];
run_report report;
char name_problem[400];
char comment_problem[200];

// The lines of the input that the page shows around a warning's line, and a
// line's bytes to escape: the page shows no more of a line than this.
constexpr std::size_t found_line_capacity = 8;
text_line found_lines[found_line_capacity];
constexpr std::size_t escape_capacity = 1024;
unsigned char escape_input[escape_capacity];
char escaped[escape_capacity * escaped_byte_length + 1];
// The last run found the input to be no text: a binary, most likely.
bool input_not_text = false;

// Each kind of line by its place in report_kind.
constexpr const char* kind_names[] = {"failure", "warning", "note"};
static_assert(static_cast<int>(report_kind::failure) == 0 && static_cast<int>(report_kind::warning) == 1 &&
                  static_cast<int>(report_kind::note) == 2,
              "kind_names follows report_kind");

constexpr std::size_t block_size = 16384;

// The last program file tested or decoded, and one of its lines at a time,
// as the command line words them.
program_file_decoding decoding;
char file_line[report_line_capacity];

// The machine code that the last listing shows: a conversion's, copied out
// of its run, or the decoded program file's; none when nothing was listed.
unsigned char listed_code[sizeof(program_body::bytes)];
const unsigned char* listed = nullptr;
std::size_t listed_length = 0;
listing_line shown_listing_line;

class page_source final : public byte_source {
public:
    byte_block next_block() override
    {
        const std::size_t count = ended_ ? 0 : page_read_input(buffer_, sizeof buffer_);
        ended_ = count == 0;
        return {buffer_, count, ended_ ? end_of_input : 0};
    }

private:
    bool ended_ = false;
    unsigned char buffer_[block_size];
};

// The page keeps what it is handed: the writer's blocks go to it as they come.
class page_sink final : public byte_sink {
public:
    bool write_bytes(const unsigned char* bytes, std::size_t count) override
    {
        page_write_output(bytes, count);
        return true;
    }
};

void write_out(conversion_run& run)
{
    page_sink output;
    if (!run.write(output)) {
        run.end(run_status::output_not_written);
    }
}

// The run's end for the page: its lines, and whether its input was no text.
void take_report(const conversion_run& run)
{
    run.report(report);
    const no_program_reason& why = run.no_program();
    input_not_text = run.status() == run_status::input_holds_no_program &&
                     why.what == no_program_reason::kind::object_text &&
                     why.finding.fault == object_text_fault::not_text;
}

}  // namespace

extern "C" {

// The capacity of each text buffer. The page knows this export, and
// vez3k_escape_capacity below, by these names.
__attribute__((export_name("vez3k_text_capacity"))) std::size_t vez3k_text_capacity()
{
    return text_capacity;
}

__attribute__((export_name("vez3k_name_text"))) char* vez3k_name_text()
{
    return name_text;
}

__attribute__((export_name("vez3k_input_path"))) char* vez3k_input_path()
{
    return input_path;
}

__attribute__((export_name("vez3k_output_path"))) char* vez3k_output_path()
{
    return output_path;
}

// The most the core reads of an input before it gives up on it as too large:
// the page need not read more of a file than this.
__attribute__((export_name("vez3k_input_most"))) std::size_t vez3k_input_most()
{
    return object_text_limit + 1;
}

// One whole run; returns its exit status. input_opened is 0 when the page
// has no input to give: none was chosen, or the browser could not read it.
// strict, binary, compiled, archive and unprotected are 1 for the options of
// those names; commented is 1 for --comment= with the comment buffer's text,
// which the page has checked with vez3k_check_comment. The program file has
// reached the page only when the status is 0.
__attribute__((export_name("vez3k_convert"))) int vez3k_convert(int input_opened, int strict, int binary,
                                                                int compiled, int archive, int unprotected,
                                                                int commented)
{
    // The name field gives the name whole, as a name argument does.
    run_options options;
    options.strict = strict != 0;
    options.binary = binary != 0;
    options.compiled = compiled != 0;
    options.flags.archived = archive != 0;
    options.flags.unprotected = unprotected != 0;
    options.flags.comment = commented != 0 ? comment_text : nullptr;
    conversion_run run(name_from_argument(name_text), input_path, output_path, options);
    page_source input;
    if (input_opened == 0) {
        // As the command line says of a file that is not there.
        run.end(run_status::input_not_opened, system_failure(ENOENT));
    } else if (run.read(input) == run_status::written) {
        write_out(run);
    }
    take_report(run);
    return static_cast<int>(run.status());
}

// --listing of object text, or of machine code where binary is 1: the run's
// status, its lines as vez3k_convert's, and the listing's lines when it
// read the program. No name and no output: the listing is all it gives.
__attribute__((export_name("vez3k_list"))) int vez3k_list(int input_opened, int strict, int binary)
{
    run_options options;
    options.strict = strict != 0;
    options.binary = binary != 0;
    options.listing = true;
    conversion_run run(name_from_argument(""), input_path, "", options);
    page_source input;
    listed = nullptr;
    listed_length = 0;
    if (input_opened == 0) {
        run.end(run_status::input_not_opened, system_failure(ENOENT));
    } else if (run.read(input) == run_status::written) {
        listed_length = run.machine_code_length();
        std::memcpy(listed_code, run.machine_code(), listed_length);
        listed = listed_code;
    }
    take_report(run);
    return static_cast<int>(run.status());
}

// How many lines the last listing has, its first line AsmPrgm among them;
// 0 when nothing was listed.
__attribute__((export_name("vez3k_listing_line_count"))) std::size_t vez3k_listing_line_count()
{
    return listed == nullptr ? 0 : 1 + listing_line_count(listed_length);
}

// The listing's line, from 0: AsmPrgm, then the code eight bytes a line.
__attribute__((export_name("vez3k_listing_line"))) const char* vez3k_listing_line(std::size_t line)
{
    if (line == 0) {
        return listing_first_line;
    }
    describe_listing_line(listed, listed_length, line - 1, shown_listing_line);
    return shown_listing_line.text;
}

// Whether the input that the page hands over opens as a calculator's file
// does, which the page then tests rather than converts, as --listing tells
// a program file from object text and machine code.
__attribute__((export_name("vez3k_is_program_file"))) int vez3k_is_program_file()
{
    constexpr std::size_t head_most = 8;
    unsigned char head[head_most];
    std::size_t held = 0;
    page_source input;
    while (held < head_most) {
        const byte_block block = input.next_block();
        if (block.count == 0) {
            break;
        }
        for (std::size_t i = 0; i < block.count && held < head_most; ++i) {
            head[held++] = block.bytes[i];
        }
    }
    return opens_as_a_calculator_file(head, held) ? 1 : 0;
}

// --test and --decode of the input, named by the input path, from one read
// of it: the status the test ends with. The test's lines are read with
// vez3k_file_line_*; --decode's status with vez3k_decode_status and its
// lines with vez3k_decoding_line_*. When --decode would write the machine
// code, it reaches the page as a program file does, and the listing shows
// it, as --listing of the file does.
__attribute__((export_name("vez3k_read_program_file"))) int vez3k_read_program_file()
{
    page_source input;
    file_failure not_read;
    // The page has the whole input in memory: the read cannot fail.
    decode_program_file_bytes(input, false, decoding, not_read);
    listed = nullptr;
    listed_length = 0;
    if (decoding.status == run_status::written) {
        page_write_output(decoding.code, decoding.code_length);
        listed = decoding.code;
        listed_length = decoding.code_length;
    }
    return static_cast<int>(program_file_test_status(decoding.reading));
}

__attribute__((export_name("vez3k_file_line_count"))) std::size_t vez3k_file_line_count()
{
    return file_test_line_count(decoding.reading);
}

// The test's line, from 0, as the command line prints it.
__attribute__((export_name("vez3k_file_line_text"))) const char* vez3k_file_line_text(std::size_t line)
{
    describe_file_test_line(input_path, decoding.reading, line, file_line, sizeof file_line);
    return file_line;
}

// 0 for standard output, 1 for standard error.
__attribute__((export_name("vez3k_file_line_stream"))) int vez3k_file_line_stream(std::size_t line)
{
    return describe_file_test_line(input_path, decoding.reading, line, file_line, sizeof file_line) ==
                   report_stream::standard_error
               ? 1
               : 0;
}

// What the line is: "summary" on standard output, "warning" for a finding
// and "note" on standard error.
__attribute__((export_name("vez3k_file_line_kind"))) const char* vez3k_file_line_kind(std::size_t line)
{
    if (line < first_file_warning_line(decoding.reading)) {
        return "summary";
    }
    return file_test_line_is_note(decoding.reading, line) ? "note" : "warning";
}

// The status --decode ends with, for the file vez3k_read_program_file read.
__attribute__((export_name("vez3k_decode_status"))) int vez3k_decode_status()
{
    return static_cast<int>(decoding.status);
}

// What --decode says on standard error: the findings, then why nothing was
// decoded where it was not.
__attribute__((export_name("vez3k_decoding_line_count"))) std::size_t vez3k_decoding_line_count()
{
    return decoding_line_count(decoding);
}

__attribute__((export_name("vez3k_decoding_line_text"))) const char* vez3k_decoding_line_text(
    std::size_t line)
{
    describe_decoding_line(input_path, decoding, line, file_line, sizeof file_line);
    return file_line;
}

// What is wrong with the name in the name buffer, as the run's warning says
// it; null when the calculator takes the name.
__attribute__((export_name("vez3k_check_name"))) const char* vez3k_check_name()
{
    const program_name name = name_from_argument(name_text).stored;
    return describe_program_name_problem(name, name_problem, sizeof name_problem) ? name_problem : nullptr;
}

__attribute__((export_name("vez3k_comment_text"))) char* vez3k_comment_text()
{
    return comment_text;
}

// Why --comment= would refuse the text in the comment buffer, as the
// command line says it after "vez3k: --comment: "; null when the file's
// comment can hold it.
__attribute__((export_name("vez3k_check_comment"))) const char* vez3k_check_comment()
{
    const file_comment_problem problem = find_file_comment_problem(comment_text);
    if (problem.what == file_comment_problem::kind::none) {
        return nullptr;
    }
    describe_file_comment_problem(problem, comment_problem, sizeof comment_problem);
    return comment_problem;
}

__attribute__((export_name("vez3k_line_count"))) std::size_t vez3k_line_count()
{
    return report.count;
}

// 0 for standard output, 1 for standard error.
__attribute__((export_name("vez3k_line_stream"))) int vez3k_line_stream(std::size_t line)
{
    return report.lines[line].stream == report_stream::standard_error ? 1 : 0;
}

// What the line is, as the page names it: "failure", "warning" or "note".
__attribute__((export_name("vez3k_line_kind"))) const char* vez3k_line_kind(std::size_t line)
{
    return kind_names[static_cast<std::size_t>(report.lines[line].kind)];
}

__attribute__((export_name("vez3k_line_text"))) const char* vez3k_line_text(std::size_t line)
{
    return report.lines[line].text;
}

// The line of the object text that the line is about, from 1; 0 when it is
// about no line of it.
__attribute__((export_name("vez3k_line_object_text_line"))) std::uint32_t vez3k_line_object_text_line(
    std::size_t line)
{
    return static_cast<std::uint32_t>(report.lines[line].object_text_line);
}

// Finds the lines first, first + 1, ... (from 1, at most count) of the input
// that the page hands over again from its start, as the warnings number
// them; returns how many of them the text has. The page reads no more of an input
// than the run does, so an offset fits 32 bits.
__attribute__((export_name("vez3k_find_lines"))) std::size_t vez3k_find_lines(std::uint32_t first,
                                                                              std::size_t count)
{
    page_source input;
    return find_text_lines(input, first, found_lines,
                           count < found_line_capacity ? count : found_line_capacity);
}

__attribute__((export_name("vez3k_found_line_start"))) std::uint32_t vez3k_found_line_start(std::size_t line)
{
    return static_cast<std::uint32_t>(found_lines[line].start);
}

// Without its line end.
__attribute__((export_name("vez3k_found_line_length"))) std::uint32_t vez3k_found_line_length(
    std::size_t line)
{
    return static_cast<std::uint32_t>(found_lines[line].length);
}

// Whether the last run found its input to be no text at all, as object text
// never is: then the page points at the choice of raw machine code.
__attribute__((export_name("vez3k_input_is_not_text"))) int vez3k_input_is_not_text()
{
    return input_not_text ? 1 : 0;
}

// Where the page writes the bytes to escape, and how many it takes.
__attribute__((export_name("vez3k_escape_input"))) unsigned char* vez3k_escape_input()
{
    return escape_input;
}

__attribute__((export_name("vez3k_escape_capacity"))) std::size_t vez3k_escape_capacity()
{
    return escape_capacity;
}

// The first count bytes of the escape buffer as the warnings show bytes
// (escape_bytes).
__attribute__((export_name("vez3k_escape"))) const char* vez3k_escape(std::size_t count)
{
    escape_bytes(escape_input, count < escape_capacity ? count : escape_capacity, escaped);
    return escaped;
}
}
