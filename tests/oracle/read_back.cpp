// read_back FILE.8xp EXPECTED: checks one program file against the name and
// body kept in EXPECTED (8 name bytes, then the body).
// read_back --folder DIR: checks every DIR/LABEL.8xp against DIR/LABEL.expect,
// as the end-to-end tests leave them; a folder without files fails.
#include "program_file_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool report(const std::string& label, const std::string& path, const std::string& expectation_path)
{
    expected_program expected;
    std::vector<std::string> faults;
    if (!read_expectation(expectation_path, expected)) {
        faults.push_back("no expectation in " + expectation_path);
    } else {
        faults = check_program_file(path, expected);
    }
    std::printf("%s %s\n", faults.empty() ? "ok   " : "FAULT", label.c_str());
    for (const std::string& fault : faults) {
        std::printf("      %s\n", fault.c_str());
    }
    return faults.empty();
}

int check_folder(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".8xp") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::printf("FAULT no program files in %s\n", folder.string().c_str());
        return 1;
    }
    int faulty = 0;
    for (const std::filesystem::path& file : files) {
        std::filesystem::path expectation = file;
        expectation.replace_extension(".expect");
        faulty += report(file.stem().string(), file.string(), expectation.string()) ? 0 : 1;
    }
    std::printf("%zu program files read back, %d with faults\n", files.size(), faulty);
    return faulty == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--folder") == 0) {
        return check_folder(argv[2]);
    }
    if (argc == 3) {
        return report(argv[1], argv[1], argv[2]) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: read_back FILE.8xp EXPECTED | read_back --folder DIR\n");
    return 2;
}
