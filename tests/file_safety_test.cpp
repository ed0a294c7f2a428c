// What the tool promises about the user's files, tried with the faults that
// careful copying tools are held to: a full disk, the file size limit, a
// kill in the middle of a write, links, the tool's own standard output, an
// overlay and an input without end. Each run goes through the real binary.
#include "fixture_files.h"
#include "scratch_files.h"
#include "start_program.h"
#include "tool_runner.h"
#include "tool_texts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string earlier_output = "an earlier program file, kept until the new one is complete";
const std::string refused_output = banner + output_not_opened;
// The largest program: more than the room left on the small disks below, and
// more than the size limits let through.
const std::string largest_object = ":00000000" + std::string(23995, '0') + "FF\r\n";
// What a leftover temporary file's name shows, after the output's own name.
const std::string temporary_tag = ".vez3k-partial-";

std::string hello_program()
{
    return fixture("hello.8xp");
}

// The names in a folder, hidden ones included.
std::set<std::string> names_in(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

mode_t mode_of(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(file_safety, replaces_an_output_whole_and_leaves_nothing_beside_it)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("out.8xp"), earlier_output);
    const tool_run run = run_tool(folder.path(), {"in.obj", "out.8xp", "HELLO"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(read_file(folder.file("out.8xp")), hello_program());
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"in.obj", "out.8xp"}));
}

TEST(file_safety, file_size_limit_fails_the_write_and_keeps_the_old_output)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("out.8xp"), earlier_output);
    tool_options options;
    // Room for what the tool prints, not for the whole program file.
    options.file_size_limit = 80;
    const tool_run run = run_tool(folder.path(), {"in.obj", "out.8xp", "HELLO"}, options);
    EXPECT_EQ(run.exit_status, 6) << "the tool did not end by itself";
    EXPECT_EQ(run.output, as_printed(banner + output_not_written));
    EXPECT_EQ(read_file(folder.file("out.8xp")), earlier_output);
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"in.obj", "out.8xp"}));
}

TEST(file_safety, refuses_its_own_standard_output)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    // The runner sends the tool's standard output to this file.
    const tool_run run = run_tool(folder.path(), {"in.obj", ".stdout", "HELLO"});
    EXPECT_EQ(run.exit_status, 3);
    EXPECT_EQ(run.output, as_printed(refused_output));
}

TEST(file_safety, refuses_an_output_that_holds_the_input_bytes)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("copy.obj"), hello_object);
    const tool_run run = run_tool(folder.path(), {"in.obj", "copy.obj", "HELLO"});
    EXPECT_EQ(run.exit_status, 3);
    EXPECT_EQ(run.output, as_printed(refused_output));
    EXPECT_EQ(read_file(folder.file("copy.obj")), hello_object);

    // An empty input holds no program: the empty output beside it stays.
    write_file(folder.file("empty.obj"), "");
    write_file(folder.file("empty.8xp"), "");
    EXPECT_EQ(run_tool(folder.path(), {"empty.obj", "empty.8xp", "A"}).exit_status, 8);
    EXPECT_EQ(read_file(folder.file("empty.8xp")).size(), 0u);
}

// vez3k *.obj in a folder of a.obj b.obj c.obj: the output is an object
// file, which is kept. So is any file the user keeps, named as the output
// without the ending that says it is a program file.
TEST(file_safety, refuses_an_output_that_is_no_program_file)
{
    const std::string other_object = ":03000000C9C9C9A3\r\n:00000001FF\r\n";
    const std::string reason =
        ": is not a calculator file: not replaced; remove it first or name the output NAME.8xp\n";
    for (const auto& [output, contents] : {std::pair<std::string, std::string>{"b.obj", other_object},
                                           {"notes", "not a program"},
                                           {"cut", "**TI83F"},
                                           {"prog.8xp.old", "kept"}}) {
        scratch_folder folder;
        write_file(folder.file("a.obj"), hello_object);
        write_file(folder.file(output), contents);
        const tool_run run = run_tool(folder.path(), {"a.obj", output, "HELLO"});
        EXPECT_EQ(run.exit_status, 3) << output;
        EXPECT_EQ(run.output, as_printed(refused_output));
        EXPECT_EQ(run.errors, as_printed("vez3k: " + output + reason));
        EXPECT_EQ(read_file(folder.file(output)), contents);
        EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"a.obj", output}));
    }
}

// What is replaced as before: a file whose name says it is a program file, in
// any case; an earlier program file under another name; an empty file.
TEST(file_safety, replaces_what_may_be_a_program_file)
{
    for (const auto& [output, contents] : {std::pair<std::string, std::string>{"prog", hello_program()},
                                           {"prog", "**TI83F*"},
                                           {"empty", ""},
                                           {"junk.8xp", "not a program"},
                                           {"JUNK.8XP", "not a program"}}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        write_file(folder.file(output), contents);
        const tool_run run = run_tool(folder.path(), {"in.obj", output, "HELLO"});
        EXPECT_EQ(run.exit_status, 0) << output << " holding " << contents.size() << " bytes";
        EXPECT_EQ(read_file(folder.file(output)), hello_program());
    }
}

// Everything below is POSIX: links, modes, namespaces, pipes and strace.

TEST(file_safety, keeps_the_mode_and_owner_of_the_file_it_replaces)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("out.8xp"), earlier_output);
    ASSERT_EQ(chmod(folder.file("out.8xp").c_str(), 0751), 0);
    const bool as_root = geteuid() == 0;
    if (as_root) {
        ASSERT_EQ(chown(folder.file("out.8xp").c_str(), 1234, 5678), 0);
    }
    EXPECT_EQ(run_tool(folder.path(), {"in.obj", "out.8xp", "HELLO"}).exit_status, 0);
    EXPECT_EQ(read_file(folder.file("out.8xp")), hello_program());
    EXPECT_EQ(mode_of(folder.file("out.8xp")), 0751u);
    struct stat status {};
    ASSERT_EQ(stat(folder.file("out.8xp").c_str(), &status), 0);
    if (as_root) {
        EXPECT_EQ(status.st_uid, 1234u);
        EXPECT_EQ(status.st_gid, 5678u);
    }

    // A new output gets what the umask leaves of 0666.
    const mode_t earlier_umask = umask(027);
    EXPECT_EQ(run_tool(folder.path(), {"in.obj", "new.8xp", "HELLO"}).exit_status, 0);
    umask(earlier_umask);
    EXPECT_EQ(mode_of(folder.file("new.8xp")), 0640u);
}

TEST(file_safety, link_as_the_output_stays_and_its_target_is_replaced)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    ASSERT_EQ(mkdir(folder.file("programs").c_str(), 0755), 0);
    write_file(folder.file("programs/out.8xp"), earlier_output);
    ASSERT_EQ(symlink("programs/out.8xp", folder.file("link.8xp").c_str()), 0);
    const auto link_target = [&] { return std::filesystem::read_symlink(folder.file("link.8xp")).string(); };

    tool_options cut;
    cut.file_size_limit = 80;
    EXPECT_EQ(run_tool(folder.path(), {"in.obj", "link.8xp", "HELLO"}, cut).exit_status, 6);
    EXPECT_EQ(link_target(), "programs/out.8xp");
    EXPECT_EQ(read_file(folder.file("programs/out.8xp")), earlier_output);
    EXPECT_EQ(names_in(folder.file("programs")), std::set<std::string>{"out.8xp"});

    EXPECT_EQ(run_tool(folder.path(), {"in.obj", "link.8xp", "HELLO"}).exit_status, 0);
    EXPECT_EQ(link_target(), "programs/out.8xp");
    EXPECT_EQ(read_file(folder.file("programs/out.8xp")), hello_program());
    EXPECT_EQ(names_in(folder.file("programs")), std::set<std::string>{"out.8xp"});

    // A link to a file not yet there is refused, as cp refuses to write
    // through it: the link stays, and nothing is made where it points.
    ASSERT_EQ(symlink("programs/new.8xp", folder.file("ahead.8xp").c_str()), 0);
    const tool_run ahead = run_tool(folder.path(), {"in.obj", "ahead.8xp", "HELLO"});
    EXPECT_EQ(ahead.exit_status, 3);
    EXPECT_EQ(ahead.output, as_printed(refused_output));
    EXPECT_EQ(std::filesystem::read_symlink(folder.file("ahead.8xp")).string(), "programs/new.8xp");
    EXPECT_EQ(names_in(folder.file("programs")), std::set<std::string>{"out.8xp"});
}

TEST(file_safety, hard_links_keep_sharing_the_file)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("out.8xp"), earlier_output);
    ASSERT_EQ(link(folder.file("out.8xp").c_str(), folder.file("other.8xp").c_str()), 0);
    EXPECT_EQ(run_tool(folder.path(), {"in.obj", "out.8xp", "HELLO"}).exit_status, 0);
    EXPECT_EQ(read_file(folder.file("other.8xp")), hello_program());
    struct stat status {};
    ASSERT_EQ(stat(folder.file("out.8xp").c_str(), &status), 0);
    EXPECT_EQ(status.st_nlink, 2u);
}

struct script_run {
    int exit_status;  // -1 when bash did not exit normally
    std::string output;
};

// Runs a bash script in the folder, with nothing on standard input, no
// controlling terminal and $TOOL naming the tool; keeps its standard output.
script_run run_script(const std::string& folder, const std::string& script)
{
    const std::string tool = tool_path();
    const std::string output_path = folder + "/.script-output";
    const pid_t child = start_program({"bash", "-c", script}, folder, [&] {
        setsid();
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || setenv("TOOL", tool.c_str(), 1) != 0) {
            return false;
        }
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        return true;
    });
    script_run run{wait_for_exit(child), read_file(output_path)};
    std::remove(output_path.c_str());
    return run;
}

TEST(file_safety, writes_in_place_where_the_folder_takes_no_new_file)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    ASSERT_EQ(mkdir(folder.file("locked").c_str(), 0755), 0);
    write_file(folder.file("locked/out.8xp"), earlier_output);
    // As root, the tool runs as nobody in a folder of root's; otherwise the
    // folder is made read-only.
    std::string run_as;
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
        ASSERT_EQ(chmod(folder.file("locked/out.8xp").c_str(), 0666), 0);
        run_as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    } else {
        ASSERT_EQ(chmod(folder.file("locked").c_str(), 0555), 0);
    }
    const script_run run =
        run_script(folder.path(), run_as + R"("$TOOL" in.obj locked/out.8xp HELLO > /dev/null; echo $?)");
    chmod(folder.file("locked").c_str(), 0755);
    EXPECT_EQ(run.output, "0\n");
    EXPECT_EQ(read_file(folder.file("locked/out.8xp")), hello_program());
    EXPECT_EQ(names_in(folder.file("locked")), std::set<std::string>{"out.8xp"});
}

TEST(file_safety, refuses_dev_stdout_and_dev_stderr_wherever_they_lead)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    // To a file, into a pipe, and standard error to a file.
    const script_run run = run_script(folder.path(), R"(
        "$TOOL" in.obj /dev/stdout HELLO > to-file; echo "file $?"
        "$TOOL" in.obj /dev/stdout HELLO | cat > to-pipe; echo "pipe ${PIPESTATUS[0]}"
        "$TOOL" in.obj /dev/stderr HELLO > errors-out 2> errors; echo "errors $?"
    )");
    EXPECT_EQ(run.output, "file 3\npipe 3\nerrors 3\n");
    EXPECT_EQ(read_file(folder.file("to-file")), refused_output);
    EXPECT_EQ(read_file(folder.file("to-pipe")), refused_output);
    // Only the reason, and no program file, on standard error.
    EXPECT_EQ(read_file(folder.file("errors")), "vez3k: /dev/stderr: is standard error\n");
}

TEST(file_safety, input_without_end_is_too_large)
{
    scratch_folder folder;
    // Carriage returns never fill the body: only the length of the text can
    // end the run.
    const script_run run = run_script(folder.path(), R"(
        yes $'\r' | timeout 60 "$TOOL" /dev/stdin out.8xp HELLO > printed; echo "${PIPESTATUS[1]}"
    )");
    EXPECT_EQ(run.output, "4\n");
    EXPECT_EQ(read_file(folder.file("printed")), banner + input_too_large);
    EXPECT_FALSE(file_exists(folder.file("out.8xp")));
}

// Why a test that mounts a file system cannot run here, or empty when it can.
std::string namespaces_refused()
{
    scratch_folder folder;
    const script_run run = run_script(folder.path(), "unshare -rm mount -t tmpfs tmpfs . 2>&1");
    return run.exit_status == 0 ? "" : "no user and mount namespace here: " + run.output;
}

// A script that mounts a small disk (a tmpfs with these options) at disk in
// a user and mount namespace, and takes these steps there. What the steps
// leave on the disk goes with the namespace: they copy out what is checked.
std::string on_small_disk(const std::string& options, const std::string& steps)
{
    return "mkdir -p disk && unshare -rm bash -c '\n mount -t tmpfs -o " + options +
           " tmpfs disk || exit 99\n" + steps + "'";
}

TEST(file_safety, full_disk_keeps_the_old_output_and_a_link_to_it)
{
    const std::string refused = namespaces_refused();
    if (!refused.empty()) {
        GTEST_SKIP() << refused;
    }
    scratch_folder folder;
    write_file(folder.file("in.obj"), largest_object);
    write_file(folder.file("old.8xp"), earlier_output);
    // A disk of 64 KiB, with 16 KiB left beside the earlier output.
    const script_run run = run_script(folder.path(), on_small_disk("size=64k", R"(
            cp old.8xp disk/out.8xp && ln -s out.8xp disk/link.8xp
            head -c 45056 /dev/zero > disk/filler
            "$TOOL" in.obj disk/out.8xp FULL > printed-direct; echo "direct $?"
            "$TOOL" in.obj disk/link.8xp FULL > printed-link; echo "link $?"
            cp disk/out.8xp after.8xp; readlink disk/link.8xp > link-after; ls -A disk > listing
    )"));
    EXPECT_EQ(run.output, "direct 6\nlink 6\n");
    EXPECT_EQ(read_file(folder.file("printed-direct")), banner + output_not_written);
    EXPECT_EQ(read_file(folder.file("after.8xp")), earlier_output);
    EXPECT_EQ(read_file(folder.file("link-after")), "out.8xp\n");
    EXPECT_EQ(read_file(folder.file("listing")), "filler\nlink.8xp\nout.8xp\n");
}

TEST(file_safety, overlay_upper_file_is_known_for_the_input)
{
    const std::string refused = namespaces_refused();
    if (!refused.empty()) {
        GTEST_SKIP() << refused;
    }
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    // The same file through the merged view and through the upper folder:
    // other device numbers, so only its bytes show that it is the input.
    const script_run run = run_script(folder.path(), R"(
        mkdir base && unshare -rm bash -c '
            mount -t tmpfs tmpfs base && mkdir base/lower base/upper base/work base/merged &&
            mount -t overlay overlay -o lowerdir=base/lower,upperdir=base/upper,workdir=base/work base/merged ||
                exit 99
            cp in.obj base/merged/in.obj
            stat -c %d base/merged/in.obj base/upper/in.obj | uniq | wc -l > device-numbers
            "$TOOL" base/merged/in.obj base/upper/in.obj HELLO > printed-upper; echo "upper $?"
            "$TOOL" base/upper/in.obj base/merged/in.obj HELLO > printed-merged; echo "merged $?"
            cp base/merged/in.obj after.obj'
    )");
    EXPECT_EQ(read_file(folder.file("device-numbers")), "2\n") << "the overlay shows one device number";
    EXPECT_EQ(run.output, "upper 3\nmerged 3\n");
    EXPECT_EQ(read_file(folder.file("printed-upper")), refused_output);
    EXPECT_EQ(read_file(folder.file("after.obj")), hello_object);
}

// LeakSanitizer cannot work under ptrace: a sanitizer build of the tool runs
// without it under strace.
const std::string without_leak_check = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0";
const std::string under_strace = without_leak_check + " strace -f -qq ";

// strace holds the run back, for that many microseconds, once the file it
// writes is open: once the temporary file's own attributes are listed, before
// any byte is in it, and again before it takes the old file's name; once the
// room for a file written in place is reserved. (Not at the first write: a
// sanitizer build writes to pipes of its own before.) An earlier build is
// held where it did these things: once the temporary file had taken the old
// file's mode, or once the output written in place was cut to zero length.
std::string slowed_tool(const char* microseconds)
{
    const std::string held = "flistxattr,fallocate,fchmod,ftruncate";
    const std::string renames = "rename,renameat,renameat2";
    return under_strace + "-o /dev/null -e trace=" + held + "," + renames + " -e inject=" + held +
           ":delay_exit=" + microseconds + " -e inject=" + renames + ":delay_enter=" + microseconds;
}

// Waits until the tool has made its temporary file.
const std::string wait_for_the_write = R"(
    for _ in $(seq 200); do ls -A | grep -q vez3k-partial && break; sleep 0.05; done )";

// The runs that strace holds back or makes fail: skipped where it cannot
// trace a program.
class file_safety_under_strace : public testing::Test {
protected:
    void SetUp() override
    {
        scratch_folder folder;
        if (run_script(folder.path(), "strace -o /dev/null true").exit_status != 0) {
            GTEST_SKIP() << "strace cannot trace a program here";
        }
    }
};

TEST_F(file_safety_under_strace, kill_during_the_write_keeps_the_old_output)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("out.8xp"), earlier_output);
    // Job control puts the tool and strace in a group of their own, killed
    // together.
    const script_run run =
        run_script(folder.path(), "set -m; " + slowed_tool("20000000") +
                                      R"( "$TOOL" in.obj out.8xp HELLO &)" + wait_for_the_write + R"(
        kill -KILL -- -$!; wait $!; echo "killed $?" )");
    EXPECT_EQ(run.output, "killed 137\n");
    EXPECT_EQ(read_file(folder.file("out.8xp")), earlier_output);
    // What may be left is the temporary file, and its name says what it is.
    for (const std::string& name : names_in(folder.path())) {
        if (name != "in.obj" && name != "out.8xp") {
            EXPECT_EQ(name.rfind(".out.8xp" + temporary_tag, 0), 0u) << name;
        }
    }
}

TEST_F(file_safety_under_strace, failed_write_removes_no_file_put_in_its_place)
{
    // The file written is moved away while its write is held back, and
    // another file put at its name; then the write fails: at the size limit
    // for the temporary file (bash's ulimit counts KiB: the largest program
    // does not fit), and where the output written in place is cut to length.
    const struct {
        const char* label;
        const char* failure;       // what makes the write fail
        const char* written_when;  // true once the file to write is open
        const char* name_written;  // a command printing the name of the file written
    } cases[] = {
        {"temporary file", "ulimit -f 1; ", "ls -A | grep -q vez3k-partial", "ls -A | grep vez3k-partial"},
        {"hard-linked output, written in place", "failing_cut='-e inject=ftruncate:error=EIO'; ",
         "ls -l /proc/$(pgrep -P $!)/fd 2> /dev/null | grep -q out.8xp", "echo out.8xp"},
    };
    for (const auto& c : cases) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), largest_object);
        write_file(folder.file("out.8xp"), earlier_output);
        ASSERT_EQ(link(folder.file("out.8xp").c_str(), folder.file("shared.8xp").c_str()), 0);
        if (std::string(c.label) == "temporary file") {
            ASSERT_EQ(unlink(folder.file("shared.8xp").c_str()), 0);
        }
        const script_run run = run_script(folder.path(),
                                          std::string(c.failure) + slowed_tool("3000000") +
                                              R"( $failing_cut "$TOOL" in.obj out.8xp HELLO > printed &
            for _ in $(seq 200); do )" + c.written_when +
                                              R"( && break; sleep 0.05; done
            written=$()" + c.name_written + R"()
            mv "$written" moved && echo "someone else's" > "$written"
            wait $!; echo "status $?"; cat "$written" )");
        EXPECT_EQ(run.output, "status 6\nsomeone else's\n") << c.label;
    }
}

TEST(file_safety, disk_out_of_inodes_or_room_changes_nothing)
{
    const std::string refused = namespaces_refused();
    if (!refused.empty()) {
        GTEST_SKIP() << refused;
    }
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("largest.obj"), largest_object);
    write_file(folder.file("old.8xp"), earlier_output);
    // A disk of three inodes: its root, the earlier output and one more
    // file. No temporary file can be made, whether blocks are left or not,
    // and the output is not written in place for that.
    const script_run inodes = run_script(folder.path(), on_small_disk("size=64k,nr_inodes=3", R"sh(
            cp old.8xp disk/out.8xp && : > disk/filler
            "$TOOL" in.obj disk/out.8xp HELLO > printed-room; echo "room $?"
            cmp -s old.8xp disk/out.8xp && echo "room kept"
            head -c 65536 /dev/zero > disk/filler 2> /dev/null
            "$TOOL" in.obj disk/out.8xp HELLO > printed-full; echo "full $?"
            cmp -s old.8xp disk/out.8xp && echo "full kept"
            ls -A disk > listing-inodes
    )sh"));
    EXPECT_EQ(inodes.output, "room 3\nroom kept\nfull 3\nfull kept\n");
    EXPECT_EQ(read_file(folder.file("printed-room")), refused_output);
    EXPECT_EQ(read_file(folder.file("printed-full")), refused_output);
    EXPECT_EQ(read_file(folder.file("listing-inodes")), "filler\nout.8xp\n");

    // A hard-linked output, written in place, on a disk of 64 KiB with 16 KiB
    // left: the room for the largest program is not there, and neither name
    // may see a part of it.
    const script_run room = run_script(folder.path(), on_small_disk("size=64k", R"sh(
            cp old.8xp disk/out.8xp && ln disk/out.8xp disk/other.8xp
            head -c 45056 /dev/zero > disk/filler
            "$TOOL" largest.obj disk/out.8xp FULL > printed-linked; echo "status $?"
            cmp -s old.8xp disk/out.8xp && echo "kept"
            cmp -s old.8xp disk/other.8xp && echo "other name kept"
            stat -c %h disk/out.8xp; ls -A disk > listing-room
    )sh"));
    EXPECT_EQ(room.output, "status 6\nkept\nother name kept\n2\n");
    EXPECT_EQ(read_file(folder.file("printed-linked")), banner + output_not_written);
    EXPECT_EQ(read_file(folder.file("listing-room")), "filler\nother.8xp\nout.8xp\n");
}

TEST(file_safety, output_near_the_path_limit_is_replaced_whole)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("old.8xp"), earlier_output);
    write_file(folder.file("expected.8xp"), hello_program());
    // 16 folders of 250 characters and a name of 62: 4078 characters, the
    // longest path the system takes being 4095. A temporary file's name
    // beside it would make a path too long to give to the system whole.
    const script_run run = run_script(folder.path(), R"sh(
        long=$(printf 'd%.0s' $(seq 250)); path=""
        for _ in $(seq 16); do path="$path$long/"; done
        output="${path}out$(printf 'x%.0s' $(seq 55)).8xp"
        mkdir -p "$path" && cp old.8xp "$output" || exit 99
        echo "${#output}"
        before=$(stat -c %i "$output")
        "$TOOL" in.obj "$output" HELLO > printed; echo "status $?"
        [ "$(stat -c %i "$output")" != "$before" ] && echo "replaced"
        cmp -s expected.8xp "$output" && echo "written"
        ls -A "$path" | wc -l; rm -rf "$long"
    )sh");
    EXPECT_EQ(run.output, "4078\nstatus 0\nreplaced\nwritten\n1\n");
}

TEST(file_safety, dangling_link_is_refused_wherever_it_is)
{
    // In an ordinary folder; and planted by another user in a folder that
    // everyone may write, sticky as /tmp is, to lead where only root may
    // write (as /etc/nologin, which would lock users out): a run as root
    // would make that file.
    const bool as_root = geteuid() == 0;
    const struct {
        const char* label;
        mode_t folder_mode;
        bool another_users_link;
    } cases[] = {
        {"ordinary folder", 0755, false},
        {"sticky folder", 01777, as_root},
    };
    for (const auto& c : cases) {
        scratch_folder folder;
        ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
        write_file(folder.file("in.obj"), hello_object);
        ASSERT_EQ(mkdir(folder.file("links").c_str(), 0755), 0);
        ASSERT_EQ(chmod(folder.file("links").c_str(), c.folder_mode), 0);
        ASSERT_EQ(mkdir(folder.file("locked").c_str(), 0700), 0);
        ASSERT_EQ(symlink("../locked/nologin", folder.file("links/out.8xp").c_str()), 0);
        if (c.another_users_link) {
            ASSERT_EQ(lchown(folder.file("links/out.8xp").c_str(), 65534, 65534), 0);
        }
        const tool_run run = run_tool(folder.path(), {"in.obj", "links/out.8xp", "HELLO"});
        EXPECT_EQ(run.exit_status, 3) << c.label;
        EXPECT_EQ(run.output, as_printed(refused_output)) << c.label;
        EXPECT_EQ(std::filesystem::read_symlink(folder.file("links/out.8xp")).string(), "../locked/nologin")
            << c.label;
        EXPECT_TRUE(names_in(folder.file("locked")).empty()) << c.label;
        EXPECT_EQ(names_in(folder.file("links")), std::set<std::string>{"out.8xp"}) << c.label;
    }
}

// Runs the tool as nobody, as root; as the user running the tests otherwise.
std::string as_nobody_if_root()
{
    return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

bool takes_acls(const std::string& folder)
{
    return run_script(folder,
                      "touch .acl-probe && setfacl -m u:12345:r .acl-probe && setfattr -n user.probe -v 1 "
                      ".acl-probe && rm .acl-probe")
               .exit_status == 0;
}

TEST(file_safety, keeps_acls_and_extended_attributes)
{
    scratch_folder folder;
    if (!takes_acls(folder.path())) {
        GTEST_SKIP() << "the scratch folder's file system takes no ACLs or user attributes";
    }
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("out.8xp"), earlier_output);
    write_file(folder.file("expected.8xp"), hello_program());
    // An ACL that shuts the owning group and one user out and lets another
    // in, whose mask is what the mode shows for the group; a user attribute.
    // Then a folder given a default ACL after its file was made: the
    // replacement must not take it on.
    const script_run run = run_script(folder.path(), R"sh(
        setfacl -m g::---,u:65534:---,u:12345:rw- out.8xp && setfattr -n user.vez3k -v kept out.8xp || exit 99
        getfacl -n out.8xp > acl-before; getfattr -d out.8xp > attributes-before
        "$TOOL" in.obj out.8xp HELLO > /dev/null; echo "status $?"
        cmp -s expected.8xp out.8xp && echo "written"
        getfacl -n out.8xp | cmp -s acl-before - && echo "ACL kept"
        getfattr -d out.8xp | cmp -s attributes-before - && echo "attributes kept"
        mkdir shared && echo earlier > shared/out.8xp && setfacl -d -m u:12345:rw- shared || exit 99
        getfacl -n shared/out.8xp > shared-before
        "$TOOL" in.obj shared/out.8xp HELLO > /dev/null; echo "status $?"
        getfacl -n shared/out.8xp | cmp -s shared-before - && echo "no ACL from the folder"
        ls -A shared
    )sh");
    EXPECT_EQ(run.output,
              "status 0\nwritten\nACL kept\nattributes kept\nstatus 0\nno ACL from the folder\nout.8xp\n");
}

TEST(file_safety, attribute_the_new_file_cannot_take_keeps_the_file_in_place)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file a security attribute for another user to keep";
    }
    scratch_folder folder;
    if (!takes_acls(folder.path())) {
        GTEST_SKIP() << "the scratch folder's file system takes no extended attributes";
    }
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("expected.8xp"), hello_program());
    // nobody's own file in nobody's folder, with an attribute of the
    // security namespace that only root may set: a replacement made by
    // nobody could not have it.
    const script_run run = run_script(folder.path(), R"sh(
        mkdir theirs && echo earlier > theirs/out.8xp && setfattr -n security.vez3k -v kept theirs/out.8xp &&
            chown -R 65534:65534 theirs || exit 99
        before=$(stat -c %i theirs/out.8xp)
        )sh" + as_nobody_if_root() + R"sh("$TOOL" in.obj theirs/out.8xp HELLO > /dev/null; echo "status $?"
        cmp -s expected.8xp theirs/out.8xp && echo "written"
        [ "$(stat -c %i theirs/out.8xp)" = "$before" ] && echo "in place"
        getfattr --only-values -n security.vez3k theirs/out.8xp; echo; ls -A theirs
    )sh");
    EXPECT_EQ(run.output, "status 0\nwritten\nin place\nkept\nout.8xp\n");
}

TEST(file_safety, set_id_bits_stay_with_their_owner_and_group)
{
    scratch_folder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    write_file(folder.file("in.obj"), hello_object);
    // The owner replaces a 6755 file of theirs: the bits stay, though a write
    // takes them. Root's writes never do, so as root the tool runs as nobody,
    // in nobody's folder.
    const std::string owner =
        geteuid() == 0 ? "65534:65534" : std::to_string(geteuid()) + ":" + std::to_string(getegid());
    const script_run run =
        run_script(folder.path(), R"sh(
        mkdir own && echo earlier > own/out.8xp && chown -R )sh" +
                                      owner + R"sh( own && chmod 6755 own/out.8xp || exit 99
        )sh" + as_nobody_if_root() + R"sh("$TOOL" in.obj own/out.8xp HELLO > /dev/null; echo "status $?"
        stat -c "%a %u:%g" own/out.8xp; ls -A own
    )sh");
    EXPECT_EQ(run.output, "status 0\n6755 " + owner + "\nout.8xp\n");
}

TEST(file_safety, set_id_bits_go_when_the_owner_or_group_cannot_be_kept)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root may make a file of another user's for a third to replace";
    }
    scratch_folder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    write_file(folder.file("in.obj"), hello_object);
    // Another user's 6777 file, in a folder everyone may write: nobody
    // replaces it, and cannot give the new file its owner or group. The bits
    // were given for those, so they go.
    const script_run run = run_script(folder.path(), R"sh(
        mkdir open && chmod 0777 open && echo earlier > open/out.8xp && chown 1234:5678 open/out.8xp &&
            chmod 6777 open/out.8xp || exit 99
        )sh" + as_nobody_if_root() + R"sh("$TOOL" in.obj open/out.8xp HELLO > /dev/null; echo "status $?"
        stat -c "%a %u:%g" open/out.8xp
    )sh");
    EXPECT_EQ(run.output, "status 0\n777 65534:65534\n");
}

TEST_F(file_safety_under_strace, failing_call_on_the_way_keeps_the_old_output)
{
    scratch_folder folder;
    ASSERT_EQ(mkdir(folder.file("run").c_str(), 0755), 0);
    write_file(folder.file("run/in.obj"), hello_object);
    write_file(folder.file("run/old.8xp"), earlier_output);
    write_file(folder.file("run/expected.8xp"), hello_program());
    // Each system call the run may make fails with ENOMEM, from its first,
    // second, ... call on: the run either writes the new file, or fails and
    // leaves the old one as it was, with nothing beside it.
    const script_run run = run_script(folder.path(), "export " + without_leak_check + R"sh(
        calls="openat fcntl newfstatat faccessat2 readlinkat llistxattr lgetxattr flistxattr fsetxattr
            fremovexattr fchown fchmod fallocate ftruncate write close rename renameat renameat2"
        cd run; tried=0
        for call in $calls; do
            cp old.8xp out.8xp
            strace -f -qq -e signal=none -o trace -e trace=$call "$TOOL" in.obj out.8xp HELLO > /dev/null 2>&1
            count=$(grep -c . trace); [ "$count" -gt 30 ] && count=30
            for when in $(seq "$count"); do
                cp old.8xp out.8xp
                strace -f -qq -o /dev/null -e trace=$call -e inject=$call:error=ENOMEM:when=$when+ \
                    "$TOOL" in.obj out.8xp HELLO > /dev/null 2>&1
                status=$?
                if [ "$status" -eq 0 ]; then
                    cmp -s expected.8xp out.8xp || echo "$call from $when on: status 0, other bytes"
                else
                    cmp -s old.8xp out.8xp || echo "$call from $when on: status $status, old output changed"
                fi
                left=$(ls -A | grep -v -x -e in.obj -e old.8xp -e expected.8xp -e out.8xp -e trace)
                [ -z "$left" ] || { echo "$call from $when on: left $left"; rm -f $left; }
                tried=$((tried + 1))
            done
        done
        [ "$tried" -gt 20 ] && echo "tried"
    )sh");
    EXPECT_EQ(run.output, "tried\n");
}

TEST_F(file_safety_under_strace, temporary_names_running_out_keep_the_old_output)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("out.8xp"), earlier_output);
    write_file(folder.file("rehearsal.8xp"), earlier_output);
    // A rehearsal on a file like the output shows which of the run's openat
    // calls makes the first temporary file; that one and the 99 after it
    // find their names taken.
    const script_run run =
        run_script(
            folder.path(),
            under_strace + R"sh(-e signal=none -o trace -e trace=openat \
            "$TOOL" in.obj rehearsal.8xp HELLO > /dev/null
        first=$(grep -n O_EXCL trace | head -1 | cut -d: -f1); [ -n "$first" ] || exit 99
        )sh" + under_strace +
                R"sh(-o /dev/null -e trace=openat -e inject=openat:error=EEXIST:when=$first..$((first + 99)) \
            "$TOOL" in.obj out.8xp HELLO > printed
        echo "status $?"; rm trace rehearsal.8xp
    )sh");
    EXPECT_EQ(run.output, "status 3\n");
    EXPECT_EQ(read_file(folder.file("printed")), refused_output);
    EXPECT_EQ(read_file(folder.file("out.8xp")), earlier_output);
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"in.obj", "out.8xp", "printed"}));
}

TEST(file_safety, failed_write_to_standard_output_is_said_on_standard_error)
{
    if (!file_exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    // The status still tells of the program file; standard error tells what
    // became of the banner and the messages.
    const script_run run = run_script(folder.path(), R"sh(
        "$TOOL" in.obj full.8xp HELLO > /dev/full 2> full-errors; echo "full $?"
        "$TOOL" missing.obj missing.8xp HELLO > /dev/full 2> missing-errors; echo "missing $?"
        "$TOOL" in.obj closed.8xp HELLO >&- 2> closed-errors; echo "closed $?"
    )sh");
    EXPECT_EQ(run.output, "full 0\nmissing 2\nclosed 0\n");
    const std::string said = "vez3k: write error on standard output: ";
    EXPECT_EQ(read_file(folder.file("full-errors")), said + "No space left on device\n");
    EXPECT_EQ(read_file(folder.file("missing-errors")),
              "vez3k: missing.obj: No such file or directory\n" + said + "No space left on device\n");
    EXPECT_EQ(read_file(folder.file("closed-errors")), said + "Bad file descriptor\n");
    EXPECT_EQ(read_file(folder.file("full.8xp")), hello_program());
    EXPECT_EQ(read_file(folder.file("closed.8xp")), hello_program());
    EXPECT_FALSE(file_exists(folder.file("missing.8xp")));
}

}  // namespace
