// Standard input through the C runtime's descriptor, which is put into binary
// mode: redirected keys are bytes, and CR LF and 0x1A must arrive as they are.
#include "standard_input_platform.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <cstdio>

bool prepare_standard_input()
{
    _setmode(_fileno(stdin), _O_BINARY);
    struct _stati64 status {};
    return _fstati64(_fileno(stdin), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG &&
           _lseeki64(_fileno(stdin), 0, SEEK_CUR) >= 0;
}

int read_standard_input(unsigned char* bytes, int limit)
{
    return _read(_fileno(stdin), bytes, static_cast<unsigned>(limit));
}

void set_standard_input_back(int count)
{
    _lseeki64(_fileno(stdin), -static_cast<__int64>(count), SEEK_CUR);
}
