#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

void hold_standard_streams()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // Open for the other direction: reading standard input and writing
        // standard output or error still fail, with EBADF, as when closed.
        // The lower descriptors are taken, so this one is the lowest free.
        const int stand_in = open("/dev/null", (descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
        if (stand_in >= 0 && stand_in != descriptor) {
            dup2(stand_in, descriptor);
            close(stand_in);
        }
    }
}
