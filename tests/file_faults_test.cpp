// Files that cannot be used: each gives its message, the reason and its exit
// status, and nothing that existed before the run is lost.
#include "scratch_files.h"
#include "tool_runner.h"
#include "tool_texts.h"
#include "written_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <string>

namespace {

const std::string earlier_output = "an earlier program file";

struct fault_run {
    std::string input_path;
    std::string output_path;
    int expected_status;
    std::string expected_message;
    std::string expected_reason;  // "vez3k: PATH: REASON"
    // A fault made by Linux itself, which a Windows build under wine sees
    // through wine's own words for it: there only the path is checked.
    bool reason_from_linux = false;
};

// Runs the tool with a name argument and checks the message, the reason and
// the status.
void expect_fault(const scratch_folder& folder, const fault_run& f, const tool_options& options = {})
{
    const tool_run run = run_tool(folder.path(), {f.input_path, f.output_path, "HELLO"}, options);
    EXPECT_EQ(run.exit_status, f.expected_status);
    EXPECT_EQ(run.output, as_printed(banner + f.expected_message));
    // First on standard error, before any warning about what was read.
    std::string reason = as_printed(f.expected_reason + "\n");
    if (f.reason_from_linux && !tool_is_posix()) {
        reason = f.expected_reason.substr(0, f.expected_reason.rfind(": ") + 2);
    }
    EXPECT_EQ(run.errors.substr(0, reason.size()), reason) << f.input_path << " to " << f.output_path;
}

const std::string no_such_file = ": " + no_such_file_reason;

TEST(file_faults, missing_input_leaves_the_output_alone)
{
    scratch_folder folder;
    expect_fault(folder,
                 {"missing.obj", "new.8xp", 2, input_not_opened, "vez3k: missing.obj" + no_such_file});
    EXPECT_FALSE(file_exists(folder.file("new.8xp")));

    write_file(folder.file("old.8xp"), earlier_output);
    expect_fault(folder,
                 {"missing.obj", "old.8xp", 2, input_not_opened, "vez3k: missing.obj" + no_such_file});
    EXPECT_EQ(read_file(folder.file("old.8xp")), earlier_output);
}

TEST(file_faults, directory_is_no_input)
{
    scratch_folder folder;
    ASSERT_EQ(mkdir(folder.file("objects").c_str(), 0755), 0);
    expect_fault(folder, {"objects", "out.8xp", 2, input_not_opened, "vez3k: objects: Is a directory"});
    EXPECT_FALSE(file_exists(folder.file("out.8xp")));
}

TEST(file_faults, output_that_cannot_be_created)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    ASSERT_EQ(mkdir(folder.file("programs").c_str(), 0755), 0);
    expect_fault(folder, {"in.obj", "no/such/folder/out.8xp", 3, output_not_opened,
                          "vez3k: no/such/folder/out.8xp" + no_such_file});
    expect_fault(folder, {"in.obj", "programs", 3, output_not_opened, "vez3k: programs: Is a directory"});
}

TEST(file_faults, read_only_output_is_not_opened)
{
    // Root may write to read-only files: as root, the tool runs as the user
    // nobody, in a folder that user may enter. Wine keeps its prefix in root's home, so
    // the Windows build runs as the tests do.
    if (geteuid() == 0 && !tool_is_posix()) {
        GTEST_SKIP() << "root may write to read-only files, and wine runs only as its prefix's owner";
    }
    scratch_folder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("locked.8xp"), earlier_output);
    ASSERT_EQ(chmod(folder.file("locked.8xp").c_str(), 0444), 0);
    tool_options as_nobody;
    as_nobody.as_nobody = true;
    expect_fault(folder,
                 {"in.obj", "locked.8xp", 3, output_not_opened, "vez3k: locked.8xp: Permission denied"},
                 as_nobody);
    EXPECT_EQ(read_file(folder.file("locked.8xp")), earlier_output);
}

TEST(file_faults, output_that_is_the_input_is_refused_and_the_input_kept)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    ASSERT_EQ(link(folder.file("in.obj").c_str(), folder.file("hard.obj").c_str()), 0);
    ASSERT_EQ(symlink("in.obj", folder.file("soft.obj").c_str()), 0);
    for (const char* output : {"in.obj", "./in.obj", "hard.obj", "soft.obj"}) {
        expect_fault(folder, {"in.obj", output, 3, output_not_opened,
                              "vez3k: " + std::string(output) + ": is the input file"});
        EXPECT_EQ(read_file(folder.file("in.obj")), hello_object) << output;
    }
}

TEST(file_faults, input_too_large_keeps_an_earlier_output)
{
    scratch_folder folder;
    // One data character more than the body holds, and a 1 MB object file.
    write_file(folder.file("over.obj"), ":00000000" + std::string(24000, '0') + "\r\n");
    std::string megabyte;
    while (megabyte.size() < 1024 * 1024) {
        megabyte += ":20000000" + std::string(64, 'A') + "FF\r\n";
    }
    write_file(folder.file("huge.obj"), megabyte);
    write_file(folder.file("old.8xp"), earlier_output);
    // The most digits kept at a line end: a record's checksum digits are
    // taken back.
    for (const auto& [input, reason] :
         {std::pair<std::string, std::string>{"over.obj", ": " + too_many_digits_reason(23998)},
          {"huge.obj", ": " + too_many_digits_reason(871552)}}) {
        expect_fault(folder, {input, "old.8xp", 4, input_too_large, "vez3k: " + input + reason});
        EXPECT_EQ(read_file(folder.file("old.8xp")), earlier_output);
        expect_fault(folder, {input, "new.8xp", 4, input_too_large, "vez3k: " + input + reason});
        EXPECT_FALSE(file_exists(folder.file("new.8xp")));
    }
}

TEST(file_faults, input_that_fills_the_body_exactly_is_converted)
{
    scratch_folder folder;
    // The checksum digits are held past the body's end until the line end
    // takes them back.
    write_file(folder.file("full.obj"), ":00000000" + std::string(23997, '0') + "FF\r\n");
    const tool_run run = run_tool(folder.path(), {"full.obj", "full.8xp", "FULL"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(read_file(folder.file("full.8xp")).size(), 76u + 3 + 23997);
    keep_written_file(folder.file("full.8xp"), "largest_body", std::string("FULL\0\0\0\0", 8),
                      token_prefix + std::string(23997, '0'));
}

TEST(file_faults, read_error_keeps_an_earlier_output)
{
    // Reading a process's own memory at address 0 fails with an I/O error.
    const int probe = open("/proc/self/mem", O_RDONLY);
    char byte;
    const bool fails = probe >= 0 && read(probe, &byte, 1) < 0;
    if (probe >= 0) {
        close(probe);
    }
    if (!fails) {
        GTEST_SKIP() << "no file here whose reading fails";
    }
    scratch_folder folder;
    write_file(folder.file("old.8xp"), earlier_output);
    expect_fault(folder, {"/proc/self/mem", "old.8xp", 5, input_not_read,
                          "vez3k: /proc/self/mem: Input/output error", true});
    EXPECT_EQ(read_file(folder.file("old.8xp")), earlier_output);
}

TEST(file_faults, full_device_is_reported_and_kept)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    // A private node of the full device: the machine's own is never touched.
    const std::string node = folder.file("full");
    if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "cannot make a device node here";
    }
    expect_fault(folder, {"in.obj", "full", 6, output_not_written, "vez3k: full: " + no_space_left_reason});
    struct stat status {};
    ASSERT_EQ(lstat(node.c_str(), &status), 0) << "the device node was removed";
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST(file_faults, partly_written_file_is_removed)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    tool_options options;
    // Room for what the tool prints, not for the whole program file.
    options.file_size_limit = 80;
    expect_fault(folder, {"in.obj", "cut.8xp", 6, output_not_written, "vez3k: cut.8xp: File too large", true},
                 options);
    EXPECT_FALSE(file_exists(folder.file("cut.8xp")));
}

}  // namespace
