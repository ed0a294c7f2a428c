// Closing is the same on every platform: the streams are stdio's by then.
#include "file_access.h"

void close_object_file(object_file& file)
{
    std::fclose(file.stream);
    file.stream = nullptr;
}

bool close_program_file(program_file& file)
{
    const bool closed = std::fclose(file.stream) == 0;
    file.stream = nullptr;
    return closed;
}
