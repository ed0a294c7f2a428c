// What is the same on every platform: the streams are stdio's, and the owners
// close them whichever way the run ends.
#include "file_access.h"

object_file::~object_file()
{
    close_object_file(*this);
}

void close_object_file(object_file& file)
{
    if (file.stream != nullptr) {
        std::fclose(file.stream);
        file.stream = nullptr;
    }
}

program_file::~program_file()
{
    discard_program_file(*this);
}
