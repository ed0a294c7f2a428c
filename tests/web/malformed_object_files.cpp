// Writes each object text of the malformed and the quiet tables into a file
// of its own, LABEL.obj in the folder given, so that the browser page's test
// converts the very texts that the tool's warnings are tested with.
#include "malformed_objects.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool write_case(const std::string& folder, const malformed_object& c)
{
    const std::string path = folder + "/" + c.label + ".obj";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(c.text.data(), 1, c.text.size(), file) == c.text.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argument_count, char** arguments)
{
    if (argument_count != 2) {
        std::fputs("usage: malformed_object_files FOLDER\n", stderr);
        return 1;
    }
    for (const std::vector<malformed_object>* table : {&quiet_objects, &malformed_objects}) {
        for (const malformed_object& c : *table) {
            if (!write_case(arguments[1], c)) {
                return 1;
            }
        }
    }
    return 0;
}
