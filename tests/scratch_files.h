// Folders and files of a test's own, made fresh and removed afterwards.
#ifndef VEZ3K_TESTS_SCRATCH_FILES_H
#define VEZ3K_TESTS_SCRATCH_FILES_H

#include <string>

// A fresh folder of its own for one test, removed by the destructor.
class scratch_folder {
public:
    scratch_folder();
    ~scratch_folder();
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);

#endif
