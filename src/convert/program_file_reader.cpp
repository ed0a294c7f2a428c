/*
 * Examines the bytes of a calculator file and records which variables it holds, where their code
 * lies and what in the file does not fit together. The signature is checked first, then the
 * entries of the data section are walked, then the file's lengths and checksum are compared with
 * where the walk ended, and last each variable is looked at by itself. Inconsistencies become
 * findings and the reading goes on where it can, so one file may yield several. Throughout, the
 * bytes at hand may be fewer than the file's size, so each access is bounded by the first and each
 * judgement about missing bytes by the second. The functions at the end turn the findings into
 * decisions.
 */
#include "program_file_reader.h"

#include "byte_sum.h"
#include "calculator.h"
#include "program_writer.h"

#include <cstring>

namespace {

// The name's characters, before the zeros that fill it out.
std::size_t name_length(const program_name& name)
{
    std::size_t length = 0;
    // A name that uses all eight bytes need not have a zero among them, so the length limit ends
    // the loop as well.
    while (length < program_name_length && name.bytes[length] != 0) {
        ++length;
    }
    return length;
}

// Where the fields of a TI-83 Plus file lie: the signature and its three
// bytes, the comment, the data section's length, then the data section,
// which the checksum after it adds up.
constexpr std::size_t signature_tail_offset = 8;
constexpr unsigned char expected_signature_tail[] = {0x1A, 0x0A, 0x00};
constexpr std::size_t data_section_length_offset = 53;
constexpr std::size_t data_section_offset = 55;
constexpr std::size_t checksum_length = 2;

// A variable's entry: its header's length, then what it counts (the data
// length, the type, the name, and on the TI-83 Plus the version and the
// flag), the data length again and the data.
constexpr std::uint32_t plus_header_length = 13;
// The data length, the type and the name make 2 + 1 + 8 = 11 bytes; the version and the flag bring
// the TI-83 Plus's header to 13.
constexpr std::uint32_t ti83_header_length = 11;
constexpr std::uint32_t length_field = 2;

constexpr unsigned char program_type = 0x05;
constexpr unsigned char protected_program_type = 0x06;
constexpr unsigned char archived_flag = 0x80;

// The TI-84 Plus CE's token ahead of its assembly programs.
constexpr unsigned char ce_program_prefix[] = {0xEF, 0x7B};
constexpr unsigned char newline_token = asm_program_prefix[2];

// offset lies within the bytes held, which a 32-bit size_t counts too.
unsigned word_at(const unsigned char* bytes, std::uint64_t offset)
{
    const auto at = static_cast<std::size_t>(offset);
    // Low byte first: 95 9D reads as 0x9D95. The byte at offset + 1 must be held too.
    return static_cast<unsigned>(bytes[at] | (bytes[at + 1] << 8));
}

// A digit that the calculator's Asm( reads: 0-9 and A-F, which are tokens
// of one byte; its lower-case letters are tokens of two.
bool is_program_digit(unsigned char byte)
{
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F');
}

// Carries one reading through its steps, which share the file's bytes and write their results into
// out_. It owns neither, so both must outlive it, and read() is called once on a reading whose
// counts are 0.
class finder {
public:
    finder(const unsigned char* bytes, std::size_t count, std::uint64_t size, program_file_reading& out)
        : bytes_(bytes), count_(count), size_(size), out_(out)
    {
    }

    void read();

private:
    // Appends a finding and returns it for the caller to fill in. When the list is full the caller
    // gets a spare instead, so it can write its fields without a check, and that finding is
    // dropped. The spare is static because the reference outlives the call.
    file_finding& add(file_finding::kind what, std::size_t variable = 0)
    {
        static file_finding spare;
        if (out_.finding_count == file_finding_most) {
            spare = {};
            return spare;
        }
        file_finding& finding = out_.findings[out_.finding_count++];
        finding = {};
        finding.what = what;
        finding.variable = variable;
        return finding;
    }

    // Like add, for a finding that concerns one place in the file.
    file_finding& add_at(file_finding::kind what, std::uint64_t offset, std::size_t variable = 0)
    {
        file_finding& finding = add(what, variable);
        finding.has_offset = true;
        finding.offset = static_cast<std::uint32_t>(offset);
        return finding;
    }

    bool read_signature();
    std::uint64_t read_entries(std::uint64_t declared_end);
    std::uint64_t read_entry(std::uint64_t at, std::uint64_t declared_end, bool& cut);
    void check_variable(std::size_t index);
    void read_body(file_variable& variable, std::size_t index);
    void read_digits(file_variable& variable, std::size_t index);
    void check_end(std::uint64_t declared_end, std::uint64_t entries_end);

    const unsigned char* bytes_;
    // Only the first count_ bytes may be read; size_ is that of the whole file and may be larger.
    std::size_t count_;
    std::uint64_t size_;
    program_file_reading& out_;
};

// Returns true only for a TI-83 Plus file, the one kind that is read further. Otherwise it sets
// the kind and adds the single finding that explains it. The exact signature has to be tried
// before the looser pattern, which it could match as well.
bool finder::read_signature()
{
    if (size_ == 0) {
        out_.kind = calculator_file_kind::empty;
        add(file_finding::kind::empty);
        return false;
    }
    if (count_ >= program_file_signature_length &&
        std::memcmp(bytes_, program_file_signature, program_file_signature_length) == 0) {
        out_.kind = calculator_file_kind::ti83_plus;
        return true;
    }
    if (opens_as_a_calculator_file(bytes_, count_)) {
        out_.kind = calculator_file_kind::other_model;
        file_finding& finding = add(file_finding::kind::other_model);
        // The pattern has matched, so at least this many bytes are held.
        std::memcpy(finding.text, bytes_, program_file_signature_length);
        return false;
    }
    out_.kind = calculator_file_kind::not_a_calculator;
    add(file_finding::kind::not_a_calculator);
    return false;
}

// One variable's entry from at; returns where the next starts. cut is set
// where the file ends before the entry's data does.
std::uint64_t finder::read_entry(std::uint64_t at, std::uint64_t declared_end, bool& cut)
{
    // The header's length and the first data length must be held before they are read. The offset
    // returned lies past the bytes held, which is how check_end learns that the entry is
    // incomplete.
    if (at + length_field * 2 > count_) {
        cut = true;
        return at + length_field * 2;
    }
    const unsigned given_header_length = word_at(bytes_, at);
    const std::size_t index = out_.variable_count;
    if (given_header_length != plus_header_length) {
        add_at(file_finding::kind::header_length, at, index).value = given_header_length;
    }
    // A header of any other length is taken as the TI-83 Plus's own: the
    // fields it counts then stand where that file has them.
    const std::uint32_t header_length =
        given_header_length == ti83_header_length ? ti83_header_length : plus_header_length;
    // For an entry at 55 with a header of 13 bytes, the first data length is at 57, the second at
    // 70 and the data at 72; with a header of 11 the last two move to 68 and 70.
    const std::uint64_t second_length_at = at + length_field + header_length;
    const std::uint64_t data_at = second_length_at + length_field;
    if (data_at > count_) {
        cut = true;
        return data_at;
    }
    const unsigned first_length = word_at(bytes_, at + length_field);
    const unsigned second_length = word_at(bytes_, second_length_at);
    // The first length holds unless only the second one fits. With data at 72, lengths of 120 and
    // 100 and a data section that ends at 172, the second ends there and the first at 192, so 100
    // is taken, provided the file does not end its data at 192.
    unsigned data_length = first_length;
    if (first_length != second_length) {
        file_finding& finding = add_at(file_finding::kind::data_lengths_differ, second_length_at, index);
        finding.value = first_length;
        finding.other = second_length;
        // The one that ends the variable where the data section or the file
        // does is the one to go by.
        const std::uint64_t file_end = size_ >= checksum_length ? size_ - checksum_length : 0;
        const std::uint64_t second_end = data_at + second_length;
        const std::uint64_t first_end = data_at + first_length;
        if ((second_end == declared_end || second_end == file_end) && first_end != declared_end &&
            first_end != file_end) {
            data_length = second_length;
        }
    }
    if (index < file_variable_most) {
        file_variable& variable = out_.variables[index];
        variable = {};
        // The type follows the two length fields of 2 bytes each, and the name follows the type.
        variable.type = bytes_[at + 4];
        std::memcpy(variable.name.bytes, bytes_ + at + 5, program_name_length);
        // In the shorter header these two offsets hold the second data length, so version and flag
        // stay 0 there.
        if (header_length == plus_header_length) {
            variable.version = bytes_[at + 13];
            variable.flag = bytes_[at + 14];
        }
        variable.entry_offset = static_cast<std::uint32_t>(at);
        variable.data_offset = static_cast<std::uint32_t>(data_at);
        variable.stated_length = data_length;
        // Cannot wrap, since data_at was found to be no more than count_. stated_length keeps what
        // the file claims and data_length what can be read: 500 claimed with 300 held gives 500
        // and 300, and the difference later marks the data as incomplete.
        const std::uint64_t held = count_ - data_at;
        variable.data_length = static_cast<std::uint32_t>(data_length < held ? data_length : held);
        out_.variable_count = index + 1;
    }
    // Where the data ought to end, even if the file stops sooner; check_end works out the size the
    // file should have from it.
    const std::uint64_t end = data_at + data_length;
    if (end + checksum_length > size_) {
        cut = true;
    }
    return end;
}

std::uint64_t finder::read_entries(std::uint64_t declared_end)
{
    const std::uint64_t file_end = size_ >= checksum_length ? size_ - checksum_length : 0;
    // The walk stops at the nearer of the two ends, so neither a section length that is too large
    // nor the checksum is taken for another entry. The last entry may still end beyond it.
    const std::uint64_t stop = declared_end < file_end ? declared_end : file_end;
    std::uint64_t at = data_section_offset;
    bool cut = false;
    while (at < stop && !cut && out_.variable_count < file_variable_most) {
        // The offset grows by at least 4 bytes each time, so the loop ends even on entries with no
        // data.
        at = read_entry(at, declared_end, cut);
    }
    return at;
}

// The data section's length, the file's size and the variables' own lengths
// must agree; where two agree, the third is the one that is wrong.
void finder::check_end(std::uint64_t declared_end, std::uint64_t entries_end)
{
    // No checksum can be read here, so this is the only finding about the file's end. If both ends
    // are at 172 and the file has 150 bytes, it says that 174 were needed.
    if (entries_end + checksum_length > size_) {
        const std::uint64_t asked =
            (declared_end > entries_end ? declared_end : entries_end) + checksum_length;
        file_finding& finding = add(file_finding::kind::cut_short);
        finding.value = static_cast<std::uint32_t>(asked);
        finding.other = static_cast<std::uint32_t>(size_);
        return;
    }
    if (entries_end != declared_end) {
        file_finding& finding = add_at(file_finding::kind::data_section_length, data_section_length_offset);
        // Both are given as lengths of the section, without the 55 bytes ahead of it: ends of 155
        // and 172 become 100 stated and 117 found.
        finding.value = static_cast<std::uint32_t>(declared_end - data_section_offset);
        finding.other = static_cast<std::uint32_t>(entries_end - data_section_offset);
    }
    // If the whole file is held, the test above has made sure of the two checksum bytes; if not,
    // this one does.
    if (entries_end + checksum_length + 1 > count_ && size_ > count_) {
        return;  // past what is examined: nothing to add up to
    }
    const unsigned stored = word_at(bytes_, entries_end);
    // Added up to where the entries end, not to where the section's length points, so a wrong
    // length field alone does not bring a checksum finding too.
    const unsigned sum =
        add_up(0, bytes_ + data_section_offset, static_cast<std::size_t>(entries_end - data_section_offset));
    if (stored != sum) {
        file_finding& finding = add_at(file_finding::kind::checksum, entries_end);
        finding.value = stored;
        finding.other = sum;
    }
    const std::uint64_t after = entries_end + checksum_length;
    // With entries that end at 172 and a file of 200 bytes, 26 bytes follow the checksum.
    if (size_ > after) {
        add_at(file_finding::kind::bytes_after_checksum, after).value =
            static_cast<std::uint32_t>(size_ - after);
    }
}

void finder::read_digits(file_variable& variable, std::size_t index)
{
    // Skips the two prefix bytes that read_body has matched; the newlines after them are passed
    // over by the loop.
    const std::uint32_t start = variable.body_offset + 2;
    const std::uint32_t end = variable.body_offset + variable.body_length;
    variable.code_offset = start;
    std::uint32_t digits = 0;
    std::uint32_t last_digit = start;
    bool split_found = false;
    for (std::uint32_t at = start; at < end; ++at) {
        const unsigned char byte = bytes_[at];
        if (byte == newline_token) {
            // An odd count at a newline means that a pair is broken across it, as in 3E0, newline,
            // 5. Only the first such place is reported, as those after it often follow from the
            // same slip.
            if (digits % 2 == 1 && !split_found) {
                add_at(file_finding::kind::split_digits, at, index);
                split_found = true;
            }
            continue;
        }
        if (!is_program_digit(byte)) {
            // Counting stops at the first byte that is no digit, so code_bytes covers only what
            // comes before it and the odd count is not reported on top.
            add_at(file_finding::kind::not_a_digit, at, index).value = byte;
            variable.code_bytes = (digits + 1) / 2;
            return;
        }
        ++digits;
        last_digit = at;
    }
    // Rounded up, so that a last digit without its partner still counts as a byte: 5 digits give
    // 3.
    variable.code_bytes = (digits + 1) / 2;
    // A body that the file cuts short ends where it was cut, not where its
    // digits do: that is said once, as the file's finding.
    const bool cut = variable.data_length < variable.stated_length;
    if (digits % 2 == 1 && !cut) {
        add_at(file_finding::kind::odd_digit_count, last_digit, index).value = digits;
    }
}

// Tells the form of a program by its first two bytes and finds its code. A body that starts with
// none of the known prefixes, or is too short for one, is taken as TI-BASIC and keeps a
// code_offset and code_bytes of 0.
void finder::read_body(file_variable& variable, std::size_t index)
{
    const unsigned char* body = bytes_ + variable.body_offset;
    const std::uint32_t length = variable.body_length;
    const bool tokens = length >= 2;
    if (tokens && body[0] == asm_program_prefix[0] && body[1] == asm_program_prefix[1]) {
        variable.form = program_form::uncompiled;
        read_digits(variable, index);
        return;
    }
    if (tokens && body[0] == compiled_program_prefix[0] && body[1] == compiled_program_prefix[1]) {
        variable.form = program_form::compiled;
        const unsigned char* code = body + 2;
        const std::uint32_t code_length = length - 2;
        // The shell is told by the first bytes of the code after the prefix. Each test looks at
        // the length before it reads them, and code that matches none keeps the shell value of a
        // freshly cleared variable.
        if (code_length >= 3 && code[0] == 0xAA && code[1] == 0xC9 && code[2] == 0x18) {
            variable.shell = program_shell::doors_cs;
        } else if (code_length >= 2 && code[0] == 0xC9 && code[1] == 0x30) {
            variable.shell = program_shell::ion;
        } else if (code_length >= 2 && code[0] == 0xC9 && code[1] == 0x01) {
            variable.shell = program_shell::mirage_os;
        }
    } else if (tokens && body[0] == ce_program_prefix[0] && body[1] == ce_program_prefix[1]) {
        variable.form = program_form::ce;
        // A finding, yet not one that leaves the code in doubt: the program is still decoded
        // unless strict is set.
        add_at(file_finding::kind::ce_program, variable.body_offset, index);
    } else {
        variable.form = program_form::ti_basic;
        return;
    }
    variable.code_offset = variable.body_offset + 2;
    variable.code_bytes = length - 2;
}

// Judges one variable and sets its form, which read() relies on afterwards. The checks of name,
// version and flag only add findings; the body is looked at whatever they say.
void finder::check_variable(std::size_t index)
{
    file_variable& variable = out_.variables[index];
    if (variable.type != program_type && variable.type != protected_program_type) {
        variable.form = program_form::not_a_program;
        return;
    }
    const std::uint64_t name_at = variable.entry_offset + 5;
    const program_name_problem problem = find_program_name_problem(variable.name);
    if (problem.what != program_name_problem::kind::none) {
        add_at(file_finding::kind::name, name_at, index).name_problem = problem;
    }
    if (variable.version > 1) {
        add_at(file_finding::kind::version, name_at + program_name_length, index).value = variable.version;
    }
    if (variable.flag != 0 && variable.flag != archived_flag) {
        add_at(file_finding::kind::flag, name_at + program_name_length + 1, index).value = variable.flag;
    }
    // The data starts with the program's own length, so with fewer than 2 bytes there is no body
    // to look at.
    if (variable.data_length < length_field) {
        variable.form = program_form::ti_basic;
        return;
    }
    const unsigned program_length = word_at(bytes_, variable.data_offset);
    const std::uint32_t room = variable.data_length - length_field;
    // Compared with the length stated, not with the bytes held, so a file that is cut short does
    // not get this finding as well. A stated length of 100 goes with a program length of 98.
    if (program_length + length_field != variable.stated_length) {
        file_finding& finding = add_at(file_finding::kind::program_length, variable.data_offset, index);
        finding.value = program_length;
        finding.other = variable.stated_length;
    }
    // The calculator cannot take a program larger than its RAM, whatever
    // the file's fields allow.
    const std::size_t ram_most = program_body_ram_most(name_length(variable.name));
    // The limit depends on the length of the name, so it is worked out for each variable.
    if (program_length > ram_most) {
        file_finding& finding = add_at(file_finding::kind::too_large_for_ram, variable.data_offset, index);
        finding.value = program_length;
        finding.other = static_cast<std::uint32_t>(ram_most);
    }
    variable.body_offset = variable.data_offset + length_field;
    // The smaller of the two keeps the body within the bytes held: a program length of 98 with 60
    // bytes left gives a body of 60.
    variable.body_length = program_length < room ? program_length : room;
    read_body(variable, index);
}

void finder::read()
{
    if (!read_signature()) {
        return;
    }
    if (count_ >= signature_tail_offset + sizeof expected_signature_tail &&
        std::memcmp(bytes_ + signature_tail_offset, expected_signature_tail,
                    sizeof expected_signature_tail) != 0) {
        const unsigned char* tail = bytes_ + signature_tail_offset;
        // The three bytes are packed into one number, the first one highest: 1A 0A 0A gives
        // 0x1A0A0A. The reading goes on, since the fields behind them do not move.
        add_at(file_finding::kind::signature_tail, signature_tail_offset).value =
            static_cast<std::uint32_t>((tail[0] << 16) | (tail[1] << 8) | tail[2]);
    }
    // The section's length is the last field before the data, so without these 55 bytes nothing
    // further can be read. The size needed is unknown, hence the 0.
    if (count_ < data_section_offset) {
        file_finding& finding = add(file_finding::kind::cut_short);
        finding.value = 0;
        finding.other = static_cast<std::uint32_t>(size_);
        return;
    }
    // A length field of 117 puts the end at 55 + 117 = 172.
    const std::uint64_t declared_end = data_section_offset + word_at(bytes_, data_section_length_offset);
    const std::uint64_t entries_end = read_entries(declared_end);
    check_end(declared_end, entries_end);
    // A file that ends too early has already been reported as cut short, which explains the
    // missing variable.
    if (out_.variable_count == 0 && entries_end + checksum_length <= size_) {
        add(file_finding::kind::no_variable);
    }
    bool holds_a_program = false;
    for (std::size_t i = 0; i < out_.variable_count; ++i) {
        check_variable(i);
        holds_a_program = holds_a_program || out_.variables[i].form != program_form::not_a_program;
    }
    // One program is enough: other variables beside it are not reported. Only when there is none
    // does each variable get a finding with its type.
    if (holds_a_program) {
        return;
    }
    for (std::size_t i = 0; i < out_.variable_count; ++i) {
        const file_variable& variable = out_.variables[i];
        add_at(file_finding::kind::not_a_program, variable.entry_offset + 4, i).value = variable.type;
    }
}

}  // namespace

// Broader than the exact signature, which read_signature tries first. The count is tested before
// the bytes are compared, so a short input gives false.
bool opens_as_a_calculator_file(const unsigned char* bytes, std::size_t count)
{
    // Every calculator's file starts **TIxx and has a star as its eighth
    // byte: **TI83**, **TI82**, **TI73**, **TI89**, **TI92P*.
    return count >= program_file_signature_length && std::memcmp(bytes, "**TI", 4) == 0 && bytes[7] == '*';
}

// Fills out from scratch, so the same reading can be used again. Only the counts are reset:
// entries of the two lists are cleared as they are taken into use, and those past the counts may
// be left from an earlier file. bytes is needed during the call only.
void read_program_file(const unsigned char* bytes, std::size_t count, std::uint64_t size,
                       program_file_reading& out)
{
    out.kind = calculator_file_kind::not_a_calculator;
    out.size = size;
    out.variable_count = 0;
    out.finding_count = 0;
    finder(bytes, count, size, out).read();
}

// True for findings about lengths and the checksum, which question where the code ends or whether
// its bytes are intact. Others, such as an odd name or flag, leave the code as it is. A new kind
// counts as harmless until it is listed here.
bool leaves_code_in_doubt(const file_finding& finding)
{
    using kind = file_finding::kind;
    switch (finding.what) {
    case kind::cut_short:
    case kind::bytes_after_checksum:
    case kind::data_section_length:
    case kind::header_length:
    case kind::data_lengths_differ:
    case kind::program_length:
    case kind::checksum:
        return true;
    default:
        return false;
    }
}

run_status program_file_test_status(const program_file_reading& reading)
{
    if (reading.kind != calculator_file_kind::ti83_plus) {
        return run_status::input_holds_no_program;
    }
    for (std::size_t i = 0; i < reading.finding_count; ++i) {
        // All findings are searched before the status is settled, because read() adds these two
        // kinds after those about the file's lengths, and a file without a program outranks one
        // with mere warnings.
        const file_finding::kind what = reading.findings[i].what;
        if (what == file_finding::kind::not_a_program || what == file_finding::kind::no_variable) {
            return run_status::input_holds_no_program;
        }
    }
    return reading.finding_count > 0 ? run_status::warnings_as_errors : run_status::written;
}
