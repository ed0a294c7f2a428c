/*
 * Holds the standard streams and buffers output before the run, then finishes that output before
 * returning its status.
 */
#include "command_line_run.h"
#include "standard_output.h"
#include "standard_streams.h"

int main(int argc, char** argv)
{
    hold_standard_streams();
    buffer_standard_output();
    const int status = run_converter(argc, argv);
    finish_standard_output();
    return status;
}
