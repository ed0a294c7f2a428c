/*
 * Puts a copy of a written program file and its expected content side by side in one folder fixed
 * at build time; a label used again replaces the earlier pair.
 */
#include "written_files.h"

#include "scratch_files.h"

#include <filesystem>

void keep_written_file(const std::string& path, const std::string& label, const std::string& expected_name,
                       const std::string& expected_body)
{
    const std::filesystem::path folder = VEZ3K_WRITTEN_FILES_PATH;
    // With an error code given, neither filesystem call throws, and the .expect file is written
    // whatever they report.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::filesystem::copy_file(path, folder / (label + ".8xp"),
                               std::filesystem::copy_options::overwrite_existing, ignored);
    write_file((folder / (label + ".expect")).string(), expected_name + expected_body);
}
