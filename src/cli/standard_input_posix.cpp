// Standard input's descriptor: POSIX passes its bytes unchanged.
#include "standard_input_platform.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

bool prepare_standard_input()
{
    struct stat status {};
    // Only a regular file whose offset can be read passes, since set_standard_input_back moves
    // that offset; a pipe or terminal gives false.
    return fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode) &&
           lseek(STDIN_FILENO, 0, SEEK_CUR) >= 0;
}

int read_standard_input(unsigned char* bytes, int limit)
{
    ssize_t count;
    // A signal that arrives before any byte makes read fail with EINTR, so it is tried again.
    do {
        count = read(STDIN_FILENO, bytes, static_cast<size_t>(limit));
    } while (count < 0 && errno == EINTR);
    return static_cast<int>(count);
}

void set_standard_input_back(int count)
{
    lseek(STDIN_FILENO, -static_cast<off_t>(count), SEEK_CUR);
}
