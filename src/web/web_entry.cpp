// The browser page's way into the core. The page writes the name and the two
// paths into the buffers below, calls vez3k_convert, hands over the input's
// bytes as the core asks for them, takes the program file's bytes as they are
// written, and reads back the status and every line that the command line
// would print for the same run.
#include "convert/conversion_run.h"
#include "convert/escaped_text.h"
#include "convert/given_program_name.h"
#include "convert/object_reader.h"
#include "convert/object_text_lines.h"
#include "convert/program_name_check.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>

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
run_report report;
char name_problem[400];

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
// strict, binary and compiled are 1 for the options of those names. The
// program file has reached the page only when the status is 0.
__attribute__((export_name("vez3k_convert"))) int vez3k_convert(int input_opened, int strict, int binary,
                                                                int compiled)
{
    // The name field gives the name whole, as a name argument does.
    run_options options;
    options.strict = strict != 0;
    options.binary = binary != 0;
    options.compiled = compiled != 0;
    conversion_run run(name_from_argument(name_text), input_path, output_path, options);
    page_source input;
    if (input_opened == 0) {
        // As the command line says of a file that is not there.
        run.end(run_status::input_not_opened, system_failure(ENOENT));
    } else if (run.read(input) == run_status::written) {
        write_out(run);
    }
    run.report(report);
    const no_program_reason& why = run.no_program();
    input_not_text = run.status() == run_status::input_holds_no_program &&
                     why.what == no_program_reason::kind::object_text &&
                     why.finding.fault == object_text_fault::not_text;
    return static_cast<int>(run.status());
}

// What is wrong with the name in the name buffer, as the run's warning says
// it; null when the calculator takes the name.
__attribute__((export_name("vez3k_check_name"))) const char* vez3k_check_name()
{
    const program_name name = name_from_argument(name_text).stored;
    return describe_program_name_problem(name, name_problem, sizeof name_problem) ? name_problem : nullptr;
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
