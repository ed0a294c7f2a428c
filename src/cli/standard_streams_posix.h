// What the POSIX layers learn of the standard streams when they are taken.
#ifndef VEZ3K_CLI_STANDARD_STREAMS_POSIX_H
#define VEZ3K_CLI_STANDARD_STREAMS_POSIX_H

#include <sys/stat.h>

// What standard output or standard error (descriptor 1 or 2) was when
// hold_standard_streams took it, so that a file the tool opens can be told
// from it without asking the system again. False when it was closed.
bool standard_stream_status(int descriptor, struct stat& status);

#endif
