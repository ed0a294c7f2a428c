// Writes the calculator's program variable file around a program body.
#ifndef VEZ3K_CONVERT_PROGRAM_WRITER_H
#define VEZ3K_CONVERT_PROGRAM_WRITER_H

#include "byte_stream.h"
#include "program.h"

// Returns false when the sink refused a byte; the file is then incomplete.
bool write_program_file(byte_sink& output, const program_body& body, const program_name& name);

#endif
