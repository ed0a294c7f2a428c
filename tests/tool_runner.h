// Runs the built tool as a user would, through its real command line, and
// keeps what it printed on standard output and standard error, and its exit
// status.
#ifndef VEZ3K_TESTS_TOOL_RUNNER_H
#define VEZ3K_TESTS_TOOL_RUNNER_H

#include <string>
#include <vector>

struct tool_run {
    int exit_status;     // -1 when the tool did not exit normally
    std::string output;  // standard output, byte for byte
    std::string errors;  // standard error, byte for byte
};

struct tool_options {
    std::string input;      // standard input's bytes, from a file
    bool no_input = false;  // standard input closed and unreadable
    // Standard input from this open descriptor, shared with the caller and
    // with later runs, in place of input; -1 for none.
    int input_descriptor = -1;
    long file_size_limit = -1;  // bytes the tool may write to any file, -1 for no limit
    // As root, the tool runs as nobody (65534, no other groups), for whom
    // the modes of files hold, from a copy in the work folder; as anyone
    // else, as they are.
    bool as_nobody = false;
};

// The tool that the tests run: the one named by VEZ3K_TEST_TOOL in the
// environment (the Windows build, say), or else the one built here.
std::string tool_path();
// A copy of that tool in the folder, for a run as another user, who may not
// reach the build tree (a checkout in a folder of root's alone).
std::string copy_of_the_tool_in(const std::string& folder);
// The program it is started through, named by VEZ3K_TEST_LAUNCHER (wine,
// for the Windows build); empty for none.
std::string launcher();
// False when the tool is started through a launcher: the Windows build, run
// under wine, where there is no POSIX terminal, and file names and arguments
// reach the tool as Unicode.
bool tool_is_posix();

// Skips the rest of a test where the tool under test is not a POSIX program,
// and says why: each test that needs one says so itself.
#define REQUIRES_POSIX_TOOL(reason) \
    if (tool_is_posix()) {          \
    } else                          \
        GTEST_SKIP() << "needs the POSIX build of the tool: " << (reason)

// Runs the tool in the folder work_folder with these arguments after its name.
tool_run run_tool(const std::string& work_folder, const std::vector<std::string>& arguments,
                  const tool_options& options = {});

// A text as the tool's standard output (or standard error) spells it on this
// platform.
std::string as_printed(const std::string& text);

// A text with each line feed made CR LF: as a Windows program prints it, and
// as a terminal shows what is written to it.
std::string with_crlf(const std::string& text);

#endif
