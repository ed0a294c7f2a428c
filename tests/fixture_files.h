// The files in tests/fixtures, as the tests of the built tool compare with
// them.
#ifndef VEZ3K_TESTS_FIXTURE_FILES_H
#define VEZ3K_TESTS_FIXTURE_FILES_H

#include <string>

// The bytes of tests/fixtures/NAME.
std::string fixture(const std::string& name);

#endif
