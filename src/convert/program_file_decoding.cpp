/*
 * Reads a program file from a byte source, has it examined, and decodes its code where that is
 * possible. Each step runs only if the one before it succeeded, and the status records where the
 * run stopped. The lines shown afterwards are derived from the same result: the lines of a file
 * test from its first finding on, then one more that tells why nothing was decoded. After a failed
 * read the reading has not been filled in, so the line count is 0 and no line may be asked for.
 */
#include "program_file_decoding.h"

#include "program_file_warnings.h"

#include <cstring>

bool read_program_file_bytes(byte_source& source, program_file_bytes& file, file_failure& failure)
{
    file.held = 0;
    file.size = 0;
    for (;;) {
        const byte_block block = source.next_block();
        // An empty block ends the loop; its ending tells a failure from the end of the input.
        if (block.count == 0) {
            if (block.ending == read_failed) {
                failure = block.error != 0 ? system_failure(block.error) : file_failure{};
                return false;
            }
            return true;
        }
        const std::size_t room = sizeof file.bytes - file.held;
        // Reading goes on once the buffer is full, with nothing more stored, so that size still
        // counts the whole file and held tells how much of it can be examined.
        const std::size_t taken = block.count < room ? block.count : room;
        std::memcpy(file.bytes + file.held, block.bytes, taken);
        file.held += taken;
        file.size += block.count;
    }
}

bool file_test_line_is_note(const program_file_reading& reading, std::size_t index)
{
    // The findings take up one line each: with the first at index 4 and two findings, 4 and 5 are
    // findings and 6 is the first note.
    return index >= first_file_warning_line(reading) + reading.finding_count;
}

void decode_program_file_bytes(byte_source& source, bool strict, program_file_decoding& out,
                               file_failure& not_read)
{
    // Set before the read, so that a run that stops early leaves no code and a defined plan.
    out.code_length = 0;
    out.strict = strict;
    out.plan = {decode_refusal::none, 0};
    if (!read_program_file_bytes(source, out.file, not_read)) {
        out.status = run_status::input_not_read;
        return;
    }
    read_program_file(out.file.bytes, out.file.held, out.file.size, out.reading);
    out.plan = plan_decoding(out.reading);
    if (out.plan.why != decode_refusal::none) {
        out.status = decode_status(out.plan);
        return;
    }
    // Asked after the plan, so that a file that cannot be decoded anyway keeps its own reason
    // under strict.
    if (strict && out.reading.finding_count > 0) {
        out.status = run_status::warnings_as_errors;
        return;
    }
    out.code_length = decode_machine_code(out.file.bytes, out.reading.variables[out.plan.variable], out.code);
    out.status = run_status::written;
}

namespace {

std::size_t finding_line_count(const program_file_decoding& decoding)
{
    // Findings and notes together: a test of 9 lines whose first finding would be at index 4
    // leaves 5.
    return file_test_line_count(decoding.reading) - first_file_warning_line(decoding.reading);
}

}  // namespace

std::size_t decoding_line_count(const program_file_decoding& decoding)
{
    if (decoding.status == run_status::input_not_read) {
        return 0;
    }
    // The extra line is the reason for a refusal, which comes last.
    return finding_line_count(decoding) + (decoding.status != run_status::written ? 1 : 0);
}

void describe_decoding_line(const char* path, const program_file_decoding& decoding, std::size_t index,
                            char* text, std::size_t capacity)
{
    // index must be below decoding_line_count; the one index that can follow the findings and
    // notes is the refusal's.
    const std::size_t findings = finding_line_count(decoding);
    if (index < findings) {
        describe_file_test_line(path, decoding.reading, first_file_warning_line(decoding.reading) + index,
                                text, capacity);
        return;
    }
    // A file decoded all the same is refused only by --strict.
    describe_decode_refusal(path, decoding.plan, decoding.reading,
                            decoding.strict && decoding.plan.why == decode_refusal::none, text, capacity);
}
