// decode_round_trip DIR: for every program file the tests left in DIR
// (LABEL.8xp beside LABEL.expect), --decode writes its machine code and
// --binary (with --compiled for a compiled program) gives back the very same
// file; a body whose digits are no pairs of hexadecimal digits is refused
// with status 8 and no file. Code that starts with BB 6D or BB 6C, kept as
// code where it was assembled at 9D95h, is the one that cannot come back the
// same: --binary takes those two bytes for a compiled program's header, and
// says that it leaves them out. A folder without files fails.
#include "scratch_files.h"
#include "tool_runner.h"
#include "tool_texts.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool is_upper_digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Whether the body is BB 6C 3F and pairs of digits the calculator reads.
bool decodable_digits(const std::string& body)
{
    if (body.compare(0, 3, "\xBB\x6C\x3F") != 0 || (body.size() - 3) % 2 != 0) {
        return false;
    }
    return std::all_of(body.begin() + 3, body.end(), is_upper_digit);
}

// What went wrong with one file; empty when nothing did.
std::string round_trip(const std::filesystem::path& file)
{
    std::filesystem::path expectation = file;
    expectation.replace_extension(".expect");
    const std::string expected = read_file(expectation.string());
    if (expected.size() < 8) {
        return "no expectation";
    }
    const std::string name = expected.substr(0, expected.find('\0') < 8 ? expected.find('\0') : 8);
    const std::string body = expected.substr(8);
    const bool compiled = body.compare(0, 2, "\xBB\x6D") == 0;

    scratch_folder folder;
    write_file(folder.file("P.8xp"), read_file(file.string()));
    const tool_run decode = run_tool(folder.path(), {"--decode", "P.8xp", "code.bin"});
    if (!compiled && !decodable_digits(body)) {
        if (decode.exit_status != 8 || file_exists(folder.file("code.bin"))) {
            return "digits that cannot be decoded, but status " + std::to_string(decode.exit_status);
        }
        return "";
    }
    if (decode.exit_status != 0) {
        return "--decode ended with " + std::to_string(decode.exit_status) + ": " + decode.errors;
    }
    std::vector<std::string> convert = {"-q", "--binary"};
    if (compiled) {
        convert.push_back("--compiled");
    }
    convert.insert(convert.end(), {"--", "code.bin", "Q.8xp", name});
    const tool_run written = run_tool(folder.path(), convert);
    if (written.exit_status != 0) {
        return "--binary ended with " + std::to_string(written.exit_status) + ": " + written.errors;
    }
    const bool header_as_code =
        !compiled && (body.compare(3, 4, "BB6D") == 0 || body.compare(3, 4, "BB6C") == 0);
    if (header_as_code) {
        // The body's digits after its three tokens: BB, then 6D or 6C.
        const bool noted = written.errors.find(compiled_header_note(body.substr(5, 2))) != std::string::npos;
        const bool four_digits_less =
            read_file(folder.file("Q.8xp")).size() + 4 == read_file(file.string()).size();
        return noted && four_digits_less ? ""
                                         : "code that starts as a header is not left out as its note says";
    }
    if (read_file(folder.file("Q.8xp")) != read_file(file.string())) {
        return "the file written again differs";
    }
    return "";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: decode_round_trip DIR\n");
        return 2;
    }
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1], error)) {
        if (entry.path().extension() == ".8xp") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    int faulty = 0;
    for (const std::filesystem::path& file : files) {
        const std::string fault = round_trip(file);
        std::printf("%s %s%s%s\n", fault.empty() ? "ok   " : "FAULT", file.stem().string().c_str(),
                    fault.empty() ? "" : ": ", fault.c_str());
        faulty += fault.empty() ? 0 : 1;
    }
    const int passed = static_cast<int>(files.size()) - faulty;
    std::printf("%d passed, %d failed\n", passed, faulty);
    return files.empty() || faulty != 0 ? 1 : 0;
}
