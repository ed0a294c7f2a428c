#include "program_file_commands.h"

#include "convert/program_decoder.h"
#include "convert/program_file_reader.h"
#include "convert/program_file_warnings.h"
#include "convert/run_report.h"
#include "convert/shown_path.h"
#include "file_access.h"
#include "file_stream.h"
#include "listing_output.h"
#include "standard_output.h"

#include <cstdio>
#include <cstring>

namespace {

// A program file as read: as many of its bytes as are looked at, and how
// many it has in all.
struct read_file {
    unsigned char bytes[program_file_examined_most];
    std::size_t held;
    std::uint64_t size;
};

file_failure open_input(const char* path, object_file& input)
{
    return names_a_standard_stream(path) ? open_standard_input_as_object_file(input)
                                         : open_object_file(path, input);
}

// Reads the whole file; false, with why, when a read failed.
bool read_whole(byte_source& source, read_file& file, file_failure& failure)
{
    file.held = 0;
    file.size = 0;
    for (;;) {
        const byte_block block = source.next_block();
        if (block.count == 0) {
            if (block.ending == read_failed) {
                failure = block.error != 0 ? system_failure(block.error) : file_failure{};
                return false;
            }
            return true;
        }
        const std::size_t room = sizeof file.bytes - file.held;
        const std::size_t taken = block.count < room ? block.count : room;
        std::memcpy(file.bytes + file.held, block.bytes, taken);
        file.held += taken;
        file.size += block.count;
    }
}

// "vez3k: PATH: REASON" on standard error, after what standard output holds.
void print_failure(const char* path, const file_failure& failure)
{
    char shown[shown_path_most + 1];
    show_path(path, shown);
    flush_standard_output();
    const char* reason = describe_file_failure(failure);
    std::fprintf(stderr, "vez3k: %s: %s\n", shown, reason != nullptr ? reason : "cannot be read");
}

// The lines of a test from first on: standard output first, so that on a
// shared screen everything reads in order.
void print_test_lines(const char* path, const program_file_reading& reading, std::size_t first)
{
    char text[report_line_capacity];
    const std::size_t count = file_test_line_count(reading);
    bool output_ended = false;
    for (std::size_t i = first; i < count; ++i) {
        const report_stream stream = describe_file_test_line(path, reading, i, text, sizeof text);
        if (stream == report_stream::standard_output) {
            std::fprintf(stdout, "%s\n", text);
            continue;
        }
        if (!output_ended) {
            flush_standard_output();
            output_ended = true;
        }
        std::fprintf(stderr, "%s\n", text);
    }
}

run_status test_one(const char* path, read_file& file, program_file_reading& reading)
{
    object_file input;
    const file_failure not_opened = open_input(path, input);
    if (not_opened.failed()) {
        print_failure(path, not_opened);
        return run_status::input_not_opened;
    }
    file_source source(input.file, input.regular);
    file_failure not_read;
    if (!read_whole(source, file, not_read)) {
        print_failure(path, not_read);
        return run_status::input_not_read;
    }
    read_program_file(file.bytes, file.held, file.size, reading);
    print_test_lines(path, reading, 0);
    return program_file_test_status(reading);
}

void print_refusal(const char* path, const decode_plan& plan, const program_file_reading& reading,
                   bool strict)
{
    char text[report_line_capacity];
    describe_decode_refusal(path, plan, reading, strict, text, sizeof text);
    std::fprintf(stderr, "%s\n", text);
}

// The decoded code into the output, under the converter's file policy.
run_status write_code(const char* output_path, object_file& input, file_source& source,
                      const unsigned char* code, std::size_t length)
{
    if (names_a_standard_stream(output_path)) {
        print_failure(output_path, {file_problem::is_standard_output, 0});
        return run_status::output_not_opened;
    }
    program_file output;
    const file_failure refused =
        output.open(output_path, input.identity, source, written_content::machine_code);
    close_object_file(input);
    if (refused.failed()) {
        print_failure(output_path, refused);
        return run_status::output_not_opened;
    }
    output.stream().write_bytes(code, length);
    const file_failure failure = output.finish();
    if (failure.failed()) {
        print_failure(output_path, failure);
        return failure.cause == file_problem::changed_while_written ? run_status::output_not_opened
                                                                    : run_status::output_not_written;
    }
    return run_status::written;
}

}  // namespace

int test_program_files(const command_line& line)
{
    static read_file file;
    static program_file_reading reading;
    run_status worst = run_status::written;
    for (int at = next_operand(line, 1); at < line.argument_count; at = next_operand(line, at + 1)) {
        const run_status status = test_one(line.arguments[at], file, reading);
        if (static_cast<int>(status) > static_cast<int>(worst)) {
            worst = status;
        }
    }
    return static_cast<int>(worst);
}

namespace {

// A program file as --decode and --listing read it: its bytes, what they
// hold, and whether its code can be had.
struct decoding {
    read_file file;
    program_file_reading reading;
    decode_plan plan;
    unsigned char code[decoded_code_most];
    std::size_t code_length;
};

// Reads the whole file and decodes its program, printing nothing: written
// once the code is decoded, input_not_read (with not_read) when a read
// failed, otherwise the status that the run ends with after its findings.
run_status read_and_decode(byte_source& source, bool strict, decoding& out, file_failure& not_read)
{
    out.code_length = 0;
    if (!read_whole(source, out.file, not_read)) {
        return run_status::input_not_read;
    }
    read_program_file(out.file.bytes, out.file.held, out.file.size, out.reading);
    out.plan = plan_decoding(out.reading);
    if (out.plan.why != decode_refusal::none) {
        return decode_status(out.plan);
    }
    if (strict && out.reading.finding_count > 0) {
        return run_status::warnings_as_errors;
    }
    out.code_length = decode_machine_code(out.file.bytes, out.reading.variables[out.plan.variable], out.code);
    return run_status::written;
}

// The findings, then why nothing was decoded where it was not.
void print_decoding(const char* path, const decoding& read, run_status status, bool strict)
{
    print_test_lines(path, read.reading, first_file_warning_line(read.reading));
    if (status != run_status::written) {
        print_refusal(path, read.plan, read.reading, strict && read.plan.why == decode_refusal::none);
    }
}

decoding shared_decoding;

}  // namespace

int decode_program_file(const command_line& line)
{
    const char* input_path = line.operands[0];
    const char* output_path = line.operands[1];

    object_file input;
    const file_failure not_opened = open_input(input_path, input);
    if (not_opened.failed()) {
        print_failure(input_path, not_opened);
        return static_cast<int>(run_status::input_not_opened);
    }
    file_source source(input.file, input.regular);
    decoding& read = shared_decoding;
    file_failure not_read;
    const run_status status = read_and_decode(source, line.options.strict, read, not_read);
    if (status == run_status::input_not_read) {
        print_failure(input_path, not_read);
        return static_cast<int>(status);
    }
    print_decoding(input_path, read, status, line.options.strict);
    if (status != run_status::written) {
        return static_cast<int>(status);
    }
    return static_cast<int>(write_code(output_path, input, source, read.code, read.code_length));
}

int list_program_file(const char* path, byte_source& source, bool strict)
{
    decoding& read = shared_decoding;
    file_failure not_read;
    const run_status status = read_and_decode(source, strict, read, not_read);
    if (status == run_status::input_not_read) {
        print_failure(path, not_read);
        return static_cast<int>(status);
    }
    // The listing first, then what was found in the file, as a listing from
    // object text reports its warnings after it.
    if (status == run_status::written) {
        print_listing(read.code, read.code_length);
    }
    flush_standard_output();
    print_decoding(path, read, status, strict);
    return static_cast<int>(status);
}
