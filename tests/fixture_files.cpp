/*
 * Joins a fixture's name, given without a leading slash, to the fixtures directory and reads that
 * file.
 */
#include "fixture_files.h"

#include "scratch_files.h"

std::string fixture(const std::string& name)
{
    return read_file(std::string(VEZ3K_FIXTURES_PATH) + "/" + name);
}
