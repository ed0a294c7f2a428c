#include "standard_streams.h"

#include "standard_streams_posix.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace {

struct held_stream {
    bool taken;  // hold_standard_streams has looked at it
    bool open;   // it was open then
    struct stat status;
};

held_stream held[STDERR_FILENO + 1];

// Open for the other direction: reading standard input and writing standard
// output or error still fail, with EBADF, as when closed. Standard input is
// held only later, so the stand-in may get a lower descriptor that is still
// closed: it is moved onto its own.
void hold(int descriptor)
{
    held_stream& stream = held[descriptor];
    stream.taken = true;
    stream.open = fstat(descriptor, &stream.status) == 0;
    if (stream.open || errno != EBADF) {
        return;
    }
    const int stand_in = open("/dev/null", (descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (stand_in >= 0 && stand_in != descriptor) {
        dup2(stand_in, descriptor);
        close(stand_in);
    }
}

}  // namespace

void hold_standard_streams()
{
    hold(STDOUT_FILENO);
    hold(STDERR_FILENO);
}

void hold_standard_input()
{
    hold(STDIN_FILENO);
}

bool standard_stream_status(int descriptor, struct stat& status)
{
    const held_stream& stream = held[descriptor];
    if (stream.taken) {
        status = stream.status;
        return stream.open;
    }
    return fstat(descriptor, &status) == 0;
}
