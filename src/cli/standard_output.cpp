#include "standard_output.h"

#include "convert/file_failure.h"

#include <cerrno>
#include <cstdio>

namespace {

// More than all that a run prints, so that stdio writes only when asked to.
char buffer[8192];
// Why the first write that failed did.
int failure = 0;

}  // namespace

void buffer_standard_output()
{
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

bool flush_standard_output()
{
    errno = 0;
    if (std::fflush(stdout) != 0 && failure == 0) {
        failure = errno != 0 ? errno : EIO;
    }
    return failure == 0 && std::ferror(stdout) == 0;
}

void finish_standard_output()
{
    if (flush_standard_output()) {
        return;
    }
    // Worded as every other reason a file could not be written.
    std::fprintf(stderr, "vez3k: write error on standard output: %s\n",
                 describe_file_failure(system_failure(failure != 0 ? failure : EIO)));
}
