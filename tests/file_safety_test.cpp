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
#include <tuple>
#include <vector>

namespace {

// It starts as every program file does: a file with other hard links is
// replaced only when its bytes show it is one.
const std::string earlier_output = "**TI83F* an earlier program file, kept until the new one is complete";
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
    // Shorter and longer than the new program file: nothing of it is left.
    for (const std::string& earlier : {earlier_output, std::string(5000, 'x')}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        write_file(folder.file("out.8xp"), earlier);
        const tool_run run = run_tool(folder.path(), {"in.obj", "out.8xp", "HELLO"});
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(read_file(folder.file("out.8xp")), hello_program());
        EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"in.obj", "out.8xp"}));
    }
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
    // Under a name of its own, and under a name that says it is a program
    // file: the bytes are the input's either way.
    for (const std::string copy : {"copy.obj", "copy.8xp"}) {
        write_file(folder.file(copy), hello_object);
        const tool_run run = run_tool(folder.path(), {"in.obj", copy, "HELLO"});
        EXPECT_EQ(run.exit_status, 3) << copy;
        EXPECT_EQ(run.output, as_printed(refused_output));
        EXPECT_EQ(run.errors.substr(0, 7 + copy.size() + 19),
                  as_printed("vez3k: " + copy + ": is the input file"));
        EXPECT_EQ(read_file(folder.file(copy)), hello_object);
    }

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
    const std::string& other_object = bad_checksum_object;
    const std::string& reason = not_a_program_file_reason;
    for (const auto& [output, contents] : {std::pair<std::string, std::string>{"b.obj", other_object},
                                           {"notes", "not a program"},
                                           {"cut", "**TI83F"},
                                           {"note", "**TI83** is no program file's signature"},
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
    REQUIRES_POSIX_TOOL("POSIX modes and owners");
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
    REQUIRES_POSIX_TOOL("symbolic links");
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
    REQUIRES_POSIX_TOOL("hard links");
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
    REQUIRES_POSIX_TOOL("a folder's POSIX permissions");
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
    REQUIRES_POSIX_TOOL("/dev/stdout and /dev/stderr");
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
    REQUIRES_POSIX_TOOL("a pipe fed by a POSIX shell");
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
    REQUIRES_POSIX_TOOL("a tmpfs mounted in a user namespace");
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
    REQUIRES_POSIX_TOOL("an overlay mounted in a user namespace");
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

// strace stops the tool (SIGSTOP) as its first call of one of calls returns:
// at pwrite64, once the file it writes is open and its first bytes are in it
// (not at write, which a sanitizer build calls for pipes of its own). The
// script then waits until it has stopped, with $tool naming it, and lets it
// go on with kill -CONT "$tool". Other calls to trace, for injections of the
// script's own, follow the stop. strace's lines go to a file outside the
// folder, $stops, which tells when the stop has come.
std::string stopped_tool(const std::string& calls = "pwrite64", const std::string& also_traced = "")
{
    return "stops=$(mktemp); " + under_strace + "-o \"$stops\" -e trace=" + calls + also_traced +
           " -e inject=" + calls + ":signal=SIGSTOP:when=1 ";
}

// Waits until the tool that strace ($!) started has been stopped by the
// signal, as strace says: the process's state alone shows it held as well
// at every call strace looks at before, where a signal sent would come too
// early. The tool is the process that strace's line names: a child of
// strace's found otherwise may be one that strace starts first to try out
// the system, gone when it is signalled, which left the tool stopped.
const std::string wait_until_stopped = R"sh(
    tool=
    until [ -n "$tool" ]; do
        kill -0 $! 2> /dev/null || break
        sleep 0.01
        tool=$(sed -n 's/^\([0-9][0-9]*\)  *--- stopped by SIGSTOP ---$/\1/p' "$stops" | head -1)
    done
    rm -f "$stops" )sh";

// The runs that strace holds back or makes fail: skipped where it cannot
// trace a program.
class file_safety_under_strace : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRES_POSIX_TOOL("strace");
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
        run_script(folder.path(), "set -m; " + stopped_tool() + R"( "$TOOL" in.obj out.8xp HELLO &)" +
                                      wait_until_stopped + R"(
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
    // The file written is moved away while the tool is stopped, and another
    // file put at its name; then the write fails: at the size limit for the
    // temporary file (bash's ulimit counts KiB: the largest program does not
    // fit), and where the output written in place is flushed.
    const struct {
        const char* label;
        const char* failure;       // what makes the write fail
        const char* name_written;  // a command printing the name of the file written
    } cases[] = {
        {"temporary file", "ulimit -f 1; ", "ls -A | grep vez3k-partial"},
        {"hard-linked output, written in place", "failing_flush='-e inject=fdatasync:error=EIO'; ",
         "echo out.8xp"},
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
                                          std::string(c.failure) + stopped_tool("pwrite64", ",fdatasync") +
                                              R"( $failing_flush "$TOOL" in.obj out.8xp HELLO > printed &)" +
                                              wait_until_stopped + R"(
            written=$()" + c.name_written + R"()
            mv "$written" moved && echo "someone else's" > "$written"
            kill -CONT "$tool"; wait $!; echo "status $?"; cat "$written" )");
        EXPECT_EQ(run.output, "status 6\nsomeone else's\n") << c.label;
    }
}

TEST(file_safety, disk_out_of_inodes_or_room_changes_nothing)
{
    REQUIRES_POSIX_TOOL("a tmpfs mounted in a user namespace");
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
    REQUIRES_POSIX_TOOL("a path near the POSIX path limit");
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
    REQUIRES_POSIX_TOOL("symbolic links");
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
    REQUIRES_POSIX_TOOL("POSIX ACLs and extended attributes");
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
    REQUIRES_POSIX_TOOL("extended attributes");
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
    REQUIRES_POSIX_TOOL("set-ID bits and another user");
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

// The runs that only root can set up (files of other users and groups, a
// loop device, capabilities taken away), in a folder every user may enter,
// with in.obj in it.
class file_safety_as_root : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRES_POSIX_TOOL("root, and other users' files");
        if (geteuid() != 0) {
            GTEST_SKIP() << "only root may make files of other users and groups, attach a loop device or "
                            "take a capability away";
        }
        ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
        write_file(folder.file("in.obj"), hello_object);
    }

    scratch_folder folder;
};

// A new file whose group could not be the old one's would widen one group's
// rights and drop another's: the old file is written in place instead.
TEST_F(file_safety_as_root, group_that_cannot_be_given_keeps_the_file_in_place)
{
    const struct {
        const char* label;
        const char* made;  // the folder open and its out.8xp, made as root
        const char* run_as;
        const char* expected;  // status, then the file's mode and owner:group
    } cases[] = {
        // Another user's 6777 file in a folder everyone may write: a write by
        // nobody, who is not privileged, takes the set-ID bits.
        {"another's set-ID file",
         "chmod 0777 open && chown 1234:5678 open/out.8xp && chmod 6777 open/out.8xp",
         "setpriv --reuid=65534 --regid=65534 --clear-groups", "status 0\n777 1234:5678\n"},
        // A user in groups 4343 and 4444 replaces its own file of group 4545
        // in a folder of group 4444 that gives new files its group: a new
        // file would be readable by group 4444 and no longer by 4545.
        {"set-group-ID folder",
         "chown 4343:4444 open && chmod 2775 open && chown 4343:4545 open/out.8xp && chmod 0640 open/out.8xp",
         "setpriv --reuid=4343 --regid=4343 --groups=4343,4444", "status 0\n640 4343:4545\n"},
    };
    for (const auto& c : cases) {
        // Each case makes open/ anew: in a folder of its own, not the fixture's.
        scratch_folder case_folder;
        ASSERT_EQ(chmod(case_folder.path().c_str(), 0755), 0);
        write_file(case_folder.file("in.obj"), hello_object);
        const script_run run = run_script(case_folder.path(), std::string(R"sh(
            mkdir open && echo earlier > open/out.8xp && )sh") + c.made +
                                                                  R"sh( || exit 99
            )sh" + c.run_as + R"sh( "$TOOL" in.obj open/out.8xp HELLO > /dev/null; echo "status $?"
            stat -c "%a %u:%g" open/out.8xp; ls -A open > listing
        )sh");
        EXPECT_EQ(run.output, c.expected) << c.label;
        EXPECT_EQ(read_file(case_folder.file("open/out.8xp")), hello_program()) << c.label;
        EXPECT_EQ(read_file(case_folder.file("listing")), "out.8xp\n") << c.label;
    }
}

TEST_F(file_safety_as_root, append_only_or_immutable_folder_is_written_in_place)
{
    // chattr +a: a new file may be made, but no name removed or replaced, so
    // a temporary file would stay for good; chattr +i: no new file at all.
    // On a tmpfs of a mount namespace of its own, which takes those flags
    // from root, and goes with the namespace whatever the run leaves.
    write_file(folder.file("old.8xp"), earlier_output);
    write_file(folder.file("expected.8xp"), hello_program());
    const script_run run = run_script(folder.path(), R"sh(
        mkdir -p disk && unshare -m bash -c '
            mount -t tmpfs tmpfs disk && mkdir disk/append disk/frozen || exit 99
            cp old.8xp disk/append/out.8xp && cp old.8xp disk/frozen/out.8xp || exit 99
            chattr +a disk/append 2> /dev/null && chattr +i disk/frozen 2> /dev/null || exit 98
            before=$(stat -c %i disk/append/out.8xp)
            "$TOOL" in.obj disk/append/out.8xp HELLO > /dev/null 2>&1; echo "append $?"
            [ "$(stat -c %i disk/append/out.8xp)" = "$before" ] && cmp -s expected.8xp disk/append/out.8xp &&
                echo "written in place"
            "$TOOL" in.obj disk/append/new.8xp HELLO > printed 2> errors; echo "new $?"
            ls -A disk/append
            "$TOOL" in.obj disk/frozen/out.8xp HELLO > /dev/null 2>&1; echo "immutable $?"
            cmp -s expected.8xp disk/frozen/out.8xp && echo "written"; ls -A disk/frozen
            chattr -a disk/append; chattr -i disk/frozen'
    )sh");
    if (run.exit_status == 98) {
        GTEST_SKIP() << "the tmpfs here takes no append-only or immutable flag";
    }
    EXPECT_EQ(run.output, "append 0\nwritten in place\nnew 3\nout.8xp\nimmutable 0\nwritten\nout.8xp\n");
    EXPECT_EQ(read_file(folder.file("printed")), refused_output);
    EXPECT_EQ(read_file(folder.file("errors")), "vez3k: disk/append/new.8xp: Operation not permitted\n");
}

TEST_F(file_safety_as_root, anothers_writable_file_in_a_sticky_folder_is_written_in_place)
{
    // As /tmp: a folder everyone may write, sticky, and in it another user's
    // file that nobody may write. Only its owner or the folder's may replace
    // it; nobody writes it in place, and it keeps its owner.
    const script_run run = run_script(folder.path(), R"sh(
        mkdir -m 1777 sticky && echo "**TI83F* earlier" > sticky/out.8xp &&
            chown 1234:65534 sticky/out.8xp && chmod 0666 sticky/out.8xp || exit 99
        before=$(stat -c %i sticky/out.8xp)
        setpriv --reuid=65534 --regid=65534 --clear-groups "$TOOL" in.obj sticky/out.8xp HELLO > /dev/null 2>&1
        echo "status $?"; [ "$(stat -c %i sticky/out.8xp)" = "$before" ] && echo "in place"
        stat -c "%u:%g %a" sticky/out.8xp; ls -A sticky
    )sh");
    EXPECT_EQ(run.output, "status 0\nin place\n1234:65534 666\nout.8xp\n");
    EXPECT_EQ(read_file(folder.file("sticky/out.8xp")), hello_program());
}

TEST_F(file_safety_under_strace, temporary_file_that_cannot_be_removed_is_named)
{
    // The write fails at the file size limit (bash's ulimit counts KiB), and
    // so does the removal of what was written: standard error names the
    // file left beside the output.
    scratch_folder folder;
    write_file(folder.file("largest.obj"), largest_object);
    ASSERT_EQ(mkdir(folder.file("sub").c_str(), 0755), 0);
    write_file(folder.file("sub/out.8xp"), earlier_output);
    const script_run run = run_script(folder.path(), "ulimit -f 1; " + under_strace + R"sh(-o /dev/null \
            -e trace=unlinkat -e inject=unlinkat:error=EPERM "$TOOL" largest.obj sub/out.8xp FULL > printed 2> errors
        echo "status $?"; ls -A sub | grep vez3k-partial
    )sh");
    const std::string left = run.output.substr(std::min(run.output.find('\n') + 1, run.output.size()));
    EXPECT_EQ(run.output.substr(0, 9), "status 6\n");
    ASSERT_EQ(left.rfind(".out.8xp" + temporary_tag, 0), 0u) << left;
    // Before the warnings about the text read.
    const std::string named =
        "vez3k: sub/out.8xp: File too large\n" +
        new_file_left_beside("sub/out.8xp", "Operation not permitted", left.substr(0, left.size() - 1));
    EXPECT_EQ(read_file(folder.file("errors")).substr(0, named.size()), named);
    EXPECT_EQ(read_file(folder.file("sub/out.8xp")), earlier_output);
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
    // leaves the old one as it was, with nothing beside it. The one file that
    // may stay is the old one, when it cannot be removed after the new one
    // took its place: standard error names it.
    const script_run run = run_script(folder.path(), "export " + without_leak_check + R"sh(
        calls="openat fcntl newfstatat statx faccessat2 readlinkat llistxattr flistxattr fgetxattr fsetxattr
            fremovexattr fchown fchmod fallocate flock ftruncate pwrite64 close rename renameat renameat2 unlinkat"
        cd run; tried=0
        for call in $calls; do
            cp old.8xp out.8xp
            strace -f -qq -e signal=none -o trace -e trace=$call "$TOOL" in.obj out.8xp HELLO > /dev/null 2>&1
            count=$(grep -c . trace); [ "$count" -gt 30 ] && count=30
            for when in $(seq "$count"); do
                cp old.8xp out.8xp
                strace -f -qq -o /dev/null -e trace=$call -e inject=$call:error=ENOMEM:when=$when+ \
                    "$TOOL" in.obj out.8xp HELLO > /dev/null 2> errors
                status=$?
                if [ "$status" -eq 0 ]; then
                    cmp -s expected.8xp out.8xp || echo "$call from $when on: status 0, other bytes"
                else
                    cmp -s old.8xp out.8xp || echo "$call from $when on: status $status, old output changed"
                fi
                named=$(sed -n 's/^vez3k: out.8xp: replaced, but the old file could not be removed (.*): it stays beside it as //p' errors)
                if [ -n "$named" ] && cmp -s old.8xp "$named"; then rm "$named"; fi
                left=$(ls -A | grep -v -x -e in.obj -e old.8xp -e expected.8xp -e out.8xp -e trace -e errors)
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
    REQUIRES_POSIX_TOOL("/dev/full and a closed descriptor");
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
    EXPECT_EQ(read_file(folder.file("full-errors")), said + no_space_left_reason + "\n");
    EXPECT_EQ(read_file(folder.file("missing-errors")),
              "vez3k: missing.obj: " + no_such_file_reason + "\n" + said + no_space_left_reason + "\n");
    EXPECT_EQ(read_file(folder.file("closed-errors")), said + "Bad file descriptor\n");
    EXPECT_EQ(read_file(folder.file("full.8xp")), hello_program());
    EXPECT_EQ(read_file(folder.file("closed.8xp")), hello_program());
    EXPECT_FALSE(file_exists(folder.file("missing.8xp")));
}

// The faults below were each found by an attack on the tool: a file system
// without fallocate, the file size limit on a file written in place, no
// /proc, a set-group-ID folder, links named .8xp, a file that comes while
// the run writes, runs at once, a block device and names that read as others.

// The runs in a user and mount namespace of their own, on a file system
// mounted there: skipped where namespaces are not allowed.
class file_safety_in_namespaces : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRES_POSIX_TOOL("a user and mount namespace");
        const std::string refused = namespaces_refused();
        if (!refused.empty()) {
            GTEST_SKIP() << refused;
        }
    }

    scratch_folder folder;
};

// An object text of that many bytes of code: more than the file size limits
// below let through, less than the largest program.
std::string object_of(std::size_t bytes, char digit = '0')
{
    return ":00000000" + std::string(2 * bytes, digit) + "FF\r\n";
}

// Makes big.8xp, a program file of 1,000 bytes of code, beside in.obj, a
// program of 500.
void write_two_programs(const scratch_folder& folder)
{
    write_file(folder.file("big.obj"), object_of(1000));
    write_file(folder.file("in.obj"), object_of(500, '1'));
    ASSERT_EQ(run_tool(folder.path(), {"big.obj", "big.8xp", "BIG"}).exit_status, 0);
}

TEST_F(file_safety_in_namespaces, writes_in_place_where_the_file_system_has_no_fallocate)
{
    write_two_programs(folder);
    // ramfs reserves no room: glibc's posix_fallocate then reads the file,
    // which is open for writing only.
    const script_run run = run_script(folder.path(), R"sh(
        mkdir -p disk && unshare -rm bash -c '
            mount -t ramfs ramfs disk || exit 99
            fallocate -l 1 disk/probe 2> /dev/null && echo "ramfs has fallocate"
            cp big.8xp disk/out.8xp && ln disk/out.8xp disk/hl.8xp
            "$TOOL" in.obj disk/out.8xp P > /dev/null 2>&1; echo "status $?"
            cp disk/hl.8xp after.8xp; stat -c %h disk/out.8xp'
        "$TOOL" in.obj expected.8xp P > /dev/null 2>&1
    )sh");
    EXPECT_EQ(run.output, "status 0\n2\n");
    EXPECT_EQ(read_file(folder.file("after.8xp")), read_file(folder.file("expected.8xp")));
}

TEST(file_safety, in_place_write_past_the_file_size_limit_keeps_every_name)
{
    REQUIRES_POSIX_TOOL("bash, prlimit and setpriv around the tool");
    scratch_folder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    write_two_programs(folder);
    const std::string reachable_tool = copy_of_the_tool_in(folder.path());
    // A hard-linked output, and one in a folder that takes no new file, each
    // written in place under a limit of 278 bytes: the new program does not
    // fit, and the old one stays, under every name.
    const script_run run =
        run_script(folder.path(), R"sh(
        cp big.8xp out.8xp && ln out.8xp hl.8xp
        prlimit --fsize=278 "$TOOL" in.obj out.8xp P > /dev/null 2>&1; echo "linked $?"
        cmp -s big.8xp out.8xp && cmp -s big.8xp hl.8xp && echo "both kept"
        mkdir locked && cp big.8xp locked/out.8xp && chmod 0666 locked/out.8xp && chmod 0555 locked
        )sh" + as_nobody_if_root() + "prlimit --fsize=278 " +
                                      reachable_tool + R"sh( in.obj locked/out.8xp P > /dev/null 2>&1
        echo "locked $?"; cmp -s big.8xp locked/out.8xp && echo "kept"; ls -A locked
    )sh");
    EXPECT_EQ(run.output, "linked 6\nboth kept\nlocked 6\nkept\nout.8xp\n");
}

TEST_F(file_safety_in_namespaces, takes_on_attributes_without_proc)
{
    if (!takes_acls(folder.path())) {
        GTEST_SKIP() << "the scratch folder's file system takes no user attributes";
    }
    write_file(folder.file("in.obj"), hello_object);
    // With /proc covered, the output in a folder is still replaced (another
    // file, not the old one written in place) and keeps its attribute.
    const script_run run = run_script(folder.path(), R"sh(
        mkdir d && cp in.obj d/in.obj && "$TOOL" in.obj d/out.8xp HELLO > /dev/null 2>&1 &&
            setfattr -n user.note -v kept d/out.8xp || exit 99
        before=$(stat -c %i d/out.8xp)
        unshare -rm bash -c '
            mount -t tmpfs tmpfs /proc || exit 99
            "$TOOL" --version > /dev/null 2>&1 || exit 98
            "$TOOL" in.obj d/out.8xp HELLO > /dev/null 2> errors; echo "status $?"' || exit $?
        [ "$(stat -c %i d/out.8xp)" != "$before" ] && echo "replaced"
        getfattr --only-values -n user.note d/out.8xp; echo
    )sh");
    if (run.exit_status == 98) {
        GTEST_SKIP()
            << "this build of the tool does not start without /proc (a sanitizer's runtime reads it)";
    }
    EXPECT_EQ(run.output, "status 0\nreplaced\nkept\n") << read_file(folder.file("errors"));
}

TEST(file_safety, link_named_8xp_to_a_file_that_is_no_program_is_refused)
{
    REQUIRES_POSIX_TOOL("symbolic and hard links");
    const std::string& other_object = bad_checksum_object;
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("other.obj"), other_object);
    write_file(folder.file("second.obj"), other_object);
    ASSERT_EQ(symlink("other.obj", folder.file("x.8xp").c_str()), 0);
    ASSERT_EQ(link(folder.file("second.obj").c_str(), folder.file("y.8xp").c_str()), 0);
    for (const std::string output : {"x.8xp", "y.8xp"}) {
        const tool_run run = run_tool(folder.path(), {"in.obj", output, "HELLO"});
        EXPECT_EQ(run.exit_status, 3) << output;
        EXPECT_EQ(run.errors, "vez3k: " + output + not_a_program_file_reason);
    }
    EXPECT_EQ(read_file(folder.file("other.obj")), other_object);
    EXPECT_EQ(read_file(folder.file("second.obj")), other_object);
}

TEST(file_safety, link_that_cannot_be_followed_to_its_end_is_refused)
{
    REQUIRES_POSIX_TOOL("symbolic links into /proc");
    const std::string& other_object = bad_checksum_object;
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("gone.obj"), other_object);
    // A link named .8xp through /proc to an object file since removed, which
    // descriptor 5 keeps: following it reaches that file, by no name. A pipe
    // reached the same way, by a process substitution, is written.
    const script_run run = run_script(folder.path(), R"sh(
        exec 5< gone.obj && rm gone.obj && ln -s /proc/self/fd/5 x.8xp || exit 99
        "$TOOL" in.obj x.8xp HELLO > printed 2> errors; echo "status $?"
        cat <&5 > after.obj
        "$TOOL" in.obj >(cat > piped.8xp) HELLO > /dev/null 2>&1; echo "pipe $?"; wait $!
    )sh");
    EXPECT_EQ(run.output, "status 3\npipe 0\n");
    EXPECT_EQ(read_file(folder.file("printed")), refused_output);
    EXPECT_EQ(read_file(folder.file("errors")), "vez3k: x.8xp" + link_not_followed_reason);
    EXPECT_EQ(read_file(folder.file("after.obj")), other_object);
    EXPECT_EQ(read_file(folder.file("piped.8xp")), hello_program());
}

TEST_F(file_safety_under_strace, link_whose_walk_fails_is_refused)
{
    // A link named .8xp to an object file, whose walk fails where it reads
    // the link, as it does when another program re-points it at a missing
    // name meanwhile: following the path still reaches the object file.
    const std::string& other_object = bad_checksum_object;
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("other.obj"), other_object);
    ASSERT_EQ(symlink("other.obj", folder.file("x.8xp").c_str()), 0);
    const script_run run = run_script(folder.path(), under_strace + R"sh(-o /dev/null -e trace=readlinkat \
            -e inject=readlinkat:error=ENOENT "$TOOL" in.obj x.8xp HELLO > printed 2> errors
        echo "status $?"
    )sh");
    EXPECT_EQ(run.output, "status 3\n");
    EXPECT_EQ(read_file(folder.file("errors")), "vez3k: x.8xp" + link_not_followed_reason);
    EXPECT_EQ(read_file(folder.file("other.obj")), other_object);
}

TEST_F(file_safety_under_strace, file_that_comes_to_the_name_meanwhile_is_kept)
{
    // While the new file is written beside it, another program writes a file
    // at the output's name, where there was none, or puts another file in
    // the old one's place. The rename would replace what was never checked.
    for (const char* old : {"", "echo '**TI83F* earlier' > out.8xp"}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        const script_run run =
            run_script(folder.path(), std::string(old) + "\n" + stopped_tool() +
                                          R"( "$TOOL" in.obj out.8xp HELLO > printed 2> errors &)" +
                                          wait_until_stopped + R"(
            rm -f out.8xp; echo "someone's notes" > out.8xp
            kill -CONT "$tool"; wait $!; echo "status $?"; cat out.8xp; ls -A | grep -c vez3k-partial )");
        EXPECT_EQ(run.output, "status 3\nsomeone's notes\n0\n") << old;
        EXPECT_EQ(read_file(folder.file("printed")), refused_output);
        EXPECT_EQ(read_file(folder.file("errors")), "vez3k: out.8xp" + changed_while_written_reason);
    }
}

// 20 object files of other lengths in the folder, and the script lines that
// make each one's program whole, to know what a run at once may leave.
std::string twenty_programs(const scratch_folder& folder)
{
    std::string script;
    for (int i = 1; i <= 20; ++i) {
        const std::string n = std::to_string(i);
        write_file(folder.file("in" + n + ".obj"), object_of(400 + 450 * static_cast<std::size_t>(i), 'A'));
        script += "\"$TOOL\" in" + n + ".obj whole" + n + ".8xp P > /dev/null 2>&1\n";
    }
    return script;
}

TEST(file_safety, runs_at_once_on_a_hard_linked_output_never_mix)
{
    REQUIRES_POSIX_TOOL("hard links and flock");
    scratch_folder folder;
    // 20 programs of other lengths, each known whole; then rounds of all 20
    // at once on one output with a second name, written in place. What is
    // left after each round must be one of them.
    std::string script = twenty_programs(folder);
    script += R"sh(
        "$TOOL" in1.obj out.8xp P > /dev/null 2>&1 && ln out.8xp hl.8xp
        mixed=0
        for round in $(seq 60); do
            for i in $(seq 20); do "$TOOL" in$i.obj out.8xp P > /dev/null 2>&1 & done; wait
            found=
            for i in $(seq 20); do cmp -s out.8xp whole$i.8xp && found=1 && break; done
            [ -n "$found" ] || mixed=$((mixed + 1))
        done
        echo "mixed $mixed"; stat -c %h out.8xp
    )sh";
    const script_run run = run_script(folder.path(), script);
    EXPECT_EQ(run.output, "mixed 0\n2\n");
}

// The faults below were found by a fourth round of attacks: the look before
// the rename and the rename as two steps, a rewrite that the times do not
// show, a file changed while the run waits to hold it, a failed flush or
// close in place, and cuts that fail.

// strace stops the tool once its last look before the rename has returned:
// between the look and the rename. A stop takes effect as a call returns, so
// it cannot be at the rename itself, after which the replacement is made. A
// rehearsal on a copy of the output, rehearsal.8xp, finds which call that
// look is, and its count.
std::string stopped_before_the_rename()
{
    return under_strace + R"sh(-o trace -e trace=newfstatat,statx,renameat,renameat2 \
            "$TOOL" in.obj rehearsal.8xp HELLO > /dev/null 2>&1
        calls=$(sed 's/^[0-9]* *//; s/(.*//' trace); rm trace rehearsal.8xp
        before=$(echo "$calls" | sed '/^rename/,$d')
        look=$(echo "$before" | tail -1); count=$(echo "$before" | grep -c -x "$look")
        )sh" +
           "stops=$(mktemp); " + under_strace +
           "-o \"$stops\" -e trace=$look -e inject=$look:signal=SIGSTOP:when=$count ";
}

TEST_F(file_safety_under_strace, file_renamed_over_the_output_at_its_replacement_is_kept)
{
    // Another program renames its file over the output after the tool's last
    // look at it, as the tool puts the new file in its place.
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("out.8xp"), earlier_output);
    write_file(folder.file("rehearsal.8xp"), earlier_output);
    const script_run run = run_script(
        folder.path(), stopped_before_the_rename() +
                           R"( "$TOOL" in.obj out.8xp HELLO > printed 2> errors &)" + wait_until_stopped + R"(
        echo "someone's notes" > notes && mv notes out.8xp
        kill -CONT "$tool"; wait $!; echo "status $?"; cat out.8xp; ls -A | grep -c vez3k-partial )");
    EXPECT_EQ(run.output, "status 3\nsomeone's notes\n0\n");
    EXPECT_EQ(read_file(folder.file("printed")), refused_output);
    EXPECT_EQ(read_file(folder.file("errors")), "vez3k: out.8xp" + changed_while_written_reason);
}

TEST_F(file_safety_under_strace, renames_over_the_output_at_random_moments_lose_nothing)
{
    // Runs slowed down at their rename by 20 ms, each while another program
    // renames its notes over the output at a random moment: before the tool
    // looks (the notes are no program file, and refused), while it writes,
    // as it replaces, or after. Whichever, the notes end at the output's
    // name, and nothing is left beside it. On the disk of the scratch folder
    // and on a tmpfs.
    const std::string rounds = under_strace + R"sh(-o /dev/null -e trace=renameat,renameat2 \
            -e inject=renameat,renameat2:delay_enter=20000 "$TOOL" in.obj out HELLO > /dev/null 2>&1 &
            )sh";
    const std::string script = R"sh(
        lost=0; left=0
        for i in $(seq 40); do
            echo "**TI83F* earlier" > out; echo "notes $i" > notes
            )sh" + rounds + R"sh(
            # The moment of the other program's rename, picked at random.
            sleep "$(printf '0.%03d' $((RANDOM % 60)))"; mv notes out; wait $!
            [ "$(cat out)" = "notes $i" ] || lost=$((lost + 1))
            ls -A | grep -q vez3k-partial && left=$((left + 1)) && rm -f .out.vez3k-partial-*
        done
        echo "lost $lost, left $left"
    )sh";
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("rounds.sh"), script);
    EXPECT_EQ(run_script(folder.path(), "bash rounds.sh").output, "lost 0, left 0\n") << "scratch folder";
    if (!namespaces_refused().empty()) {
        return;
    }
    const script_run on_tmpfs = run_script(folder.path(), on_small_disk("size=1m", R"sh(
            cp in.obj rounds.sh disk && cd disk && bash rounds.sh
    )sh"));
    EXPECT_EQ(on_tmpfs.output, "lost 0, left 0\n") << "tmpfs";
}

TEST_F(file_safety_under_strace, old_file_that_cannot_be_removed_after_its_replacement_is_named)
{
    // Its removal fails once the new file has taken its place: the new
    // program stands at the output's name, the old one beside it, named on
    // standard error.
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("out.8xp"), earlier_output);
    const script_run run = run_script(folder.path(), under_strace + R"sh(-o /dev/null -e trace=unlinkat \
            -e inject=unlinkat:error=EIO:when=1 "$TOOL" in.obj out.8xp HELLO > printed 2> errors
        echo "status $?" )sh");
    EXPECT_EQ(run.output, "status 0\n");
    EXPECT_EQ(read_file(folder.file("out.8xp")), hello_program());
    std::string left;
    for (const std::string& name : names_in(folder.path())) {
        if (name.rfind(".out.8xp" + temporary_tag, 0) == 0) {
            left = name;
        }
    }
    ASSERT_FALSE(left.empty()) << "the old file is not beside the output";
    EXPECT_EQ(read_file(folder.file(left)), earlier_output);
    EXPECT_EQ(read_file(folder.file("errors")), old_file_left_beside("out.8xp", "Input/output error", left));
}

TEST_F(file_safety_under_strace, file_changed_while_it_is_written_beside_keeps_the_change)
{
    // While the new file is written, another program writes a text of the
    // same length into the output and sets its time back, or gives it
    // another mode or an ACL: the change time, which no program sets back,
    // shows it, and the output is left as that program made it.
    const struct {
        const char* label;
        const char* change;
        const char* after;  // a command printing what the change made
    } cases[] = {
        {"rewritten, its time set back",
         "t=$(stat -c %y out.8xp); head -c $(stat -c %s out.8xp) /dev/zero | tr '\\0' x > text; "
         "cat text > out.8xp; touch -d \"$t\" out.8xp",
         "cat out.8xp"},
        {"mode changed", "chmod 600 out.8xp", "stat -c %a out.8xp"},
        {"ACL given", "setfacl -m u:65534:r out.8xp", "getfacl -c -n out.8xp | grep 65534"},
    };
    for (const auto& c : cases) {
        scratch_folder folder;
        if (std::string(c.label) == "ACL given" && !takes_acls(folder.path())) {
            continue;
        }
        write_file(folder.file("in.obj"), hello_object);
        write_file(folder.file("out.8xp"), earlier_output);
        ASSERT_EQ(chmod(folder.file("out.8xp").c_str(), 0644), 0);
        const script_run before = run_script(folder.path(), std::string(c.change) + "; " + c.after);
        write_file(folder.file("out.8xp"), earlier_output);
        ASSERT_EQ(chmod(folder.file("out.8xp").c_str(), 0644), 0);
        run_script(folder.path(), "setfacl -b out.8xp 2> /dev/null");
        const script_run run = run_script(
            folder.path(), stopped_tool() + R"( "$TOOL" in.obj out.8xp HELLO > printed 2> errors &)" +
                               wait_until_stopped + "\n" + c.change + R"(
            kill -CONT "$tool"; wait $!; echo "status $?"; )" +
                               c.after + "; ls -A | grep -c vez3k-partial");
        EXPECT_EQ(run.output, "status 3\n" + before.output + "0\n") << c.label;
        EXPECT_EQ(read_file(folder.file("errors")), "vez3k: out.8xp" + changed_while_written_reason)
            << c.label;
    }
}

TEST_F(file_safety_under_strace, text_written_while_the_run_waits_to_hold_the_file_is_kept)
{
    // A hard-linked output is written in place, once held; while the tool
    // waits for the hold, another program writes its text into the file.
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("out.8xp"), earlier_output);
    ASSERT_EQ(link(folder.file("out.8xp").c_str(), folder.file("hl.8xp").c_str()), 0);
    const script_run run = run_script(
        folder.path(), stopped_tool("flock") + R"( "$TOOL" in.obj out.8xp HELLO > printed 2> errors &)" +
                           wait_until_stopped + R"(
        printf "someone's notes" > out.8xp
        kill -CONT "$tool"; wait $!; echo "status $?"; cat hl.8xp; echo; stat -c %h out.8xp )");
    EXPECT_EQ(run.output, "status 3\nsomeone's notes\n2\n");
    EXPECT_EQ(read_file(folder.file("printed")), refused_output);
    EXPECT_EQ(read_file(folder.file("errors")), "vez3k: out.8xp" + changed_while_opened_reason);
}

TEST_F(file_safety_under_strace, failed_flush_or_close_in_place_says_what_the_file_holds)
{
    // A hard-linked output written in place: where the flush before the
    // close fails, the old bytes go back under both names; where the close
    // itself fails after it, the file holds the new program, and the reason
    // says so. The close to fail is the run's last, as a rehearsal counts.
    const struct {
        const char* label;
        const char* injection;
        std::string contents;
        std::string reason;
    } cases[] = {
        {"flush", "-e trace=fdatasync -e inject=fdatasync:error=EIO", earlier_output, ""},
        {"close", "-e trace=close -e inject=close:error=EIO:when=$last", hello_program(),
         holds_the_new_program},
    };
    for (const auto& c : cases) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        write_file(folder.file("out.8xp"), earlier_output);
        ASSERT_EQ(link(folder.file("out.8xp").c_str(), folder.file("hl.8xp").c_str()), 0);
        const script_run run = run_script(folder.path(),
                                          "export " + without_leak_check + R"sh(
            cp out.8xp rehearsal.8xp && ln rehearsal.8xp rehearsal-hl.8xp
            strace -f -qq -o trace -e trace=close "$TOOL" in.obj rehearsal.8xp HELLO > /dev/null 2>&1
            last=$(grep -c . trace); rm trace rehearsal.8xp rehearsal-hl.8xp
            strace -f -qq -o /dev/null )sh" + c.injection +
                                              R"sh( "$TOOL" in.obj out.8xp HELLO > printed 2> errors
            echo "status $?"; cmp -s out.8xp hl.8xp && echo "both names alike"; ls -A | grep -c vez3k-partial
        )sh");
        EXPECT_EQ(run.output, "status 6\nboth names alike\n0\n") << c.label;
        EXPECT_EQ(read_file(folder.file("hl.8xp")), c.contents) << c.label;
        EXPECT_EQ(read_file(folder.file("printed")), banner + output_not_written) << c.label;
        EXPECT_EQ(read_file(folder.file("errors")), "vez3k: out.8xp: Input/output error" + c.reason + "\n")
            << c.label;
    }
}

TEST_F(file_safety_under_strace, every_cut_failing_in_place_leaves_the_old_file_or_the_new)
{
    // Every ftruncate fails: a hard-linked output shorter than the new
    // program needs no cut and is written; one longer cannot be cut to the
    // new length, and gets its old bytes back under both names.
    const std::string longer = earlier_output + std::string(100, '.');
    for (const auto& [old, status, contents] :
         {std::tuple<std::string, std::string, std::string>{earlier_output, "0", hello_program()},
          {longer, "6", longer}}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        write_file(folder.file("out.8xp"), old);
        ASSERT_EQ(link(folder.file("out.8xp").c_str(), folder.file("hl.8xp").c_str()), 0);
        const script_run run = run_script(folder.path(), under_strace + R"sh(-o /dev/null -e trace=ftruncate \
                -e inject=ftruncate:error=EIO "$TOOL" in.obj out.8xp HELLO > /dev/null 2>&1
            echo "status $?"; stat -c %h out.8xp )sh");
        EXPECT_EQ(run.output, "status " + status + "\n2\n") << old.size() << " bytes before";
        EXPECT_EQ(read_file(folder.file("hl.8xp")), contents) << old.size() << " bytes before";
    }
}

TEST_F(file_safety_under_strace, output_is_replaced_after_a_look_where_names_cannot_be_exchanged)
{
    // A file system without the exchange (NFS, say): the look at the name
    // and the rename, as two steps.
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("out.8xp"), earlier_output);
    const script_run run = run_script(folder.path(), under_strace + R"sh(-o /dev/null -e trace=renameat2 \
            -e inject=renameat2:error=EINVAL "$TOOL" in.obj out.8xp HELLO > /dev/null 2>&1
        echo "status $?" )sh");
    EXPECT_EQ(run.output, "status 0\n");
    EXPECT_EQ(read_file(folder.file("out.8xp")), hello_program());
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"in.obj", "out.8xp"}));
}

TEST(file_safety, runs_at_once_on_an_output_replace_it_whole_or_stop)
{
    REQUIRES_POSIX_TOOL("a POSIX shell's jobs");
    scratch_folder folder;
    // 20 programs of other lengths at once on one output, in rounds: each
    // run replaces it whole, or finds it replaced meanwhile and stops with
    // status 3. What is left is one run's program; a program that one run's
    // exchange back took from the output's name, as another run's came
    // there, stays beside it only where standard error names it.
    std::string script = twenty_programs(folder);
    script += R"sh(
        one_of_them() { for i in $(seq 20); do cmp -s "$1" whole$i.8xp && return 0; done; return 1; }
        "$TOOL" in1.obj out.8xp P > /dev/null 2>&1
        mixed=0; unnamed=0
        for round in $(seq 30); do
            for i in $(seq 20); do ("$TOOL" in$i.obj out.8xp P > /dev/null 2> errors$i; echo $? >> statuses) & done
            wait
            one_of_them out.8xp || mixed=$((mixed + 1))
            for left in $(ls -A | grep vez3k-partial); do
                grep -q -h -x "vez3k: out.8xp: .*: it stays beside it as $left" errors* && one_of_them "$left" ||
                    unnamed=$((unnamed + 1))
                rm -f "$left"
            done
        done
        echo "mixed $mixed, unnamed $unnamed"; sort -u statuses | tr '\n' ' '; echo
    )sh";
    const script_run run = run_script(folder.path(), script);
    EXPECT_TRUE(run.output == "mixed 0, unnamed 0\n0 3 \n" || run.output == "mixed 0, unnamed 0\n0 \n")
        << run.output;
}

TEST_F(file_safety_as_root, rewrite_within_the_second_on_whole_second_times_is_kept)
{
    // ext4 with inodes of 128 bytes keeps whole seconds: a rewrite of the
    // same length within the second of the tool's look leaves every time as
    // it was, and only the bytes show it. Tried until the rewrite falls in
    // that second (most often at once); the mount goes with its namespace.
    if (run_script(folder.path(), "strace -o /dev/null true").exit_status != 0) {
        GTEST_SKIP() << "strace cannot trace a program here";
    }
    write_file(
        folder.file("rewrite.sh"), stopped_tool() + R"sh( "$TOOL" in.obj out.8xp HELLO > printed 2> errors &
        )sh" + wait_until_stopped + R"sh(
        echo "**TI83F* others!" > out.8xp
        [ "$(stat -c %Z out.8xp)" = "$before" ] && same=1
        kill -CONT "$tool"; wait $!; status=$?
    )sh");
    const script_run run = run_script(folder.path(), R"sh(
        head -c 4194304 /dev/zero > disk.img && mkfs.ext4 -q -I 128 disk.img > /dev/null 2>&1 || exit 98
        mkdir disk && unshare -m bash -c '
            mount -o loop disk.img disk 2> /dev/null || exit 98
            cp in.obj rewrite.sh disk && cd disk || exit 99
            for try in $(seq 10); do
                same=; echo "**TI83F* earlier" > out.8xp; before=$(stat -c %Z out.8xp)
                . ./rewrite.sh
                [ -n "$same" ] && break
            done
            stat -c %z out.8xp | grep -q "\.000000000 " && echo "whole seconds"
            echo "status $status"; cat out.8xp; ls -A | grep -c vez3k-partial; cp errors ../errors'
    )sh");
    if (run.exit_status == 98) {
        GTEST_SKIP() << "no ext4 image can be made and mounted here";
    }
    EXPECT_EQ(run.output, "whole seconds\nstatus 3\n**TI83F* others!\n0\n");
    EXPECT_EQ(read_file(folder.file("errors")), "vez3k: out.8xp" + changed_while_written_reason);
}

TEST_F(file_safety_as_root, block_device_is_refused)
{
    // A loop device over a file of zeros: the disk a typo away.
    const script_run run = run_script(folder.path(), R"sh(
        head -c 65536 /dev/zero > disk.img && cp disk.img zeros.img
        device=$(losetup -f --show disk.img 2> /dev/null) || exit 98
        "$TOOL" in.obj "$device" HELLO > printed 2> errors; echo "status $?"
        losetup -d "$device"
        cmp -s disk.img zeros.img && echo "unchanged"
        sed "s#$device#DEVICE#" errors
    )sh");
    if (run.exit_status == 98) {
        GTEST_SKIP() << "no loop device to attach here";
    }
    EXPECT_EQ(run.output, "status 3\nunchanged\nvez3k: DEVICE" + block_device_reason);
    EXPECT_EQ(read_file(folder.file("printed")), refused_output);
}

TEST(file_safety, characters_that_pass_for_others_are_escaped)
{
    REQUIRES_POSIX_TOOL("file names whose bytes wine turns into Unicode first");
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    // A zero-width space before the last letter: it reads as b.8xp.
    const std::string hidden = "b.8x\xE2\x80\x8Bp";
    write_file(folder.file(hidden), "notes");
    const tool_run run = run_tool(folder.path(), {"in.obj", hidden, "HELLO"});
    EXPECT_EQ(run.exit_status, 3);
    EXPECT_EQ(run.errors, "vez3k: b.8x\\xE2\\x80\\x8Bp" + not_a_program_file_reason);
    // An override that turns the text around, and a line separator.
    const tool_run turned = run_tool(folder.path(), {"in.obj",
                                                     "a\xE2\x80\xAE"
                                                     "exe.8xp\xE2\x80\xA8/out.8xp",
                                                     "HELLO"});
    EXPECT_EQ(turned.exit_status, 3);
    EXPECT_EQ(turned.errors,
              "vez3k: a\\xE2\\x80\\xAEexe.8xp\\xE2\\x80\\xA8/out.8xp: " + no_such_file_reason + "\n");
}

TEST(file_safety, format_characters_are_escaped_in_every_message_that_shows_a_path)
{
    REQUIRES_POSIX_TOOL("file names whose bytes wine turns into Unicode first");
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    // An Arabic letter mark, a byte-order mark, a word joiner, an invisible
    // plus and a Mongolian vowel separator, each of which shows nothing.
    const std::string hidden = "a\xD8\x9C\xEF\xBB\xBF\xE2\x81\xA0\xE2\x81\xA4\xE1\xA0\x8E";
    const std::string shown = "a\\xD8\\x9C\\xEF\\xBB\\xBF\\xE2\\x81\\xA0\\xE2\\x81\\xA4\\xE1\\xA0\\x8E";
    write_file(folder.file(hidden + ".obj"), bad_checksum_object);
    write_file(folder.file(hidden), "notes");
    const struct {
        const char* label;
        std::vector<std::string> arguments;
        std::string errors_start;  // how standard error starts
    } cases[] = {
        {"input not opened", {hidden + "x.obj", "out.8xp", "HELLO"}, "vez3k: " + shown + "x.obj: "},
        {"output refused", {"in.obj", hidden, "HELLO"}, "vez3k: " + shown + not_a_program_file_reason},
        {"output without .8xp",
         {"in.obj", hidden + ".bin", "HELLO"},
         warning_prefix + output_ending_warning(shown + ".bin")},
        {"warning about a line of the input",
         {hidden + ".obj", "out.8xp", "HELLO"},
         shown + ".obj:1: warning: "},
        {"unknown option", {"--" + hidden, "in.obj", "out.8xp"}, unknown_option_line("--" + shown)},
    };
    for (const auto& c : cases) {
        const tool_run run = run_tool(folder.path(), c.arguments);
        EXPECT_EQ(run.errors.substr(0, c.errors_start.size()), c.errors_start) << c.label;
        EXPECT_EQ(run.errors.find("\xE2\x81"), std::string::npos) << c.label;
    }
}

TEST_F(file_safety_in_namespaces, writable_file_bound_into_a_read_only_folder_is_written_in_place)
{
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("bound.8xp"), earlier_output);
    const script_run run = run_script(folder.path(), R"sh(
        mkdir ro && : > ro/out.8xp && unshare -rm bash -c '
            mount --bind ro ro && mount -o remount,bind,ro ro && mount --bind bound.8xp ro/out.8xp || exit 99
            "$TOOL" in.obj ro/out.8xp HELLO > /dev/null 2>&1; echo "status $?"'
    )sh");
    EXPECT_EQ(run.output, "status 0\n");
    EXPECT_EQ(read_file(folder.file("bound.8xp")), hello_program());
}

TEST_F(file_safety_under_strace, attributes_that_cannot_be_listed_write_in_place)
{
    scratch_folder folder;
    write_file(folder.file("in.obj"), hello_object);
    write_file(folder.file("out.8xp"), earlier_output);
    // The old file's attributes cannot be listed: a new file could not be
    // given them, so the old one is written in place, and keeps its number.
    const script_run run = run_script(folder.path(), R"sh(
        before=$(stat -c %i out.8xp)
        )sh" + under_strace + R"sh(-o /dev/null -e trace=flistxattr,llistxattr \
            -e inject=flistxattr,llistxattr:error=EIO:when=1 "$TOOL" in.obj out.8xp HELLO > /dev/null 2>&1
        echo "status $?"; [ "$(stat -c %i out.8xp)" = "$before" ] && echo "in place"
    )sh");
    EXPECT_EQ(run.output, "status 0\nin place\n");
    EXPECT_EQ(read_file(folder.file("out.8xp")), hello_program());
}

TEST_F(file_safety_as_root, root_without_fsetid_drops_the_set_user_id_bit_it_writes_in_place)
{
    // Another user's 4755 file with a second name, written in place by root:
    // with CAP_FSETID the bit stays, without it the write takes it.
    const script_run run = run_script(folder.path(), R"sh(
        for caps in "" "setpriv --bounding-set=-fsetid --inh-caps=-fsetid"; do
            rm -f out.8xp hl.8xp; echo "**TI83F* earlier" > out.8xp && ln out.8xp hl.8xp &&
                chown 1234:1234 out.8xp && chmod 4755 out.8xp || exit 99
            $caps "$TOOL" in.obj out.8xp HELLO > /dev/null 2>&1; echo "status $?"; stat -c "%a %u" out.8xp
        done
    )sh");
    EXPECT_EQ(run.output, "status 0\n4755 1234\nstatus 0\n755 1234\n");
}

TEST_F(file_safety_under_strace, signal_while_the_new_file_is_written_leaves_nothing_beside_it)
{
    // Ctrl-C, a kill or a closed terminal while the new file is written: the
    // tool ends by the signal once that file is in place, whole, and nothing
    // is left beside it. Job control, so that the tool in the background does
    // not ignore SIGINT.
    for (const auto& [signal_name, status] :
         {std::pair<std::string, int>{"INT", 130}, {"TERM", 143}, {"HUP", 129}}) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), hello_object);
        write_file(folder.file("out.8xp"), earlier_output);
        const script_run run =
            run_script(folder.path(), "set -m; " + stopped_tool() +
                                          R"( "$TOOL" in.obj out.8xp HELLO > /dev/null 2>&1 &)" +
                                          wait_until_stopped + "\n kill -" + signal_name +
                                          R"( "$tool"; kill -CONT "$tool"; wait $!; echo "status $?" )");
        EXPECT_EQ(run.output, "status " + std::to_string(status) + "\n") << signal_name;
        EXPECT_EQ(read_file(folder.file("out.8xp")), hello_program()) << signal_name;
        EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"in.obj", "out.8xp"})) << signal_name;
    }
}

TEST_F(file_safety_under_strace, signal_as_the_new_file_is_made_or_the_output_written_in_place_waits)
{
    // The signals are held from before the new file is made, and while a
    // file is written in place: the tool is stopped once the new file is
    // there (at the look at its attributes) and, for a hard-linked output
    // longer than the new one, once the new bytes are written over the start
    // of the old ones and before it is cut to length. The tool ends by the
    // signal with the output whole, and nothing beside it.
    const std::string longer = "**TI83F*" + std::string(300, 'x');
    const struct {
        const char* label;
        const char* stop_at;
        bool hard_linked;
    } cases[] = {
        {"new output, once the new file is made", "flistxattr", false},
        {"hard-linked output, written in place", "pwrite64", true},
    };
    for (const auto& c : cases) {
        for (const auto& [signal_name, status] :
             {std::pair<std::string, int>{"INT", 130}, {"TERM", 143}, {"HUP", 129}}) {
            scratch_folder folder;
            write_file(folder.file("in.obj"), hello_object);
            std::set<std::string> names{"in.obj", "out.8xp"};
            if (c.hard_linked) {
                write_file(folder.file("out.8xp"), longer);
                ASSERT_EQ(link(folder.file("out.8xp").c_str(), folder.file("shared.8xp").c_str()), 0);
                names.insert("shared.8xp");
            }
            const script_run run =
                run_script(folder.path(), "set -m; " + stopped_tool(c.stop_at) +
                                              R"( "$TOOL" in.obj out.8xp HELLO > /dev/null 2>&1 &)" +
                                              wait_until_stopped + "\n kill -" + signal_name +
                                              R"( "$tool"; kill -CONT "$tool"; wait $!; echo "status $?" )");
            const std::string label = std::string(c.label) + ", SIG" + signal_name;
            EXPECT_EQ(run.output, "status " + std::to_string(status) + "\n") << label;
            EXPECT_EQ(read_file(folder.file("out.8xp")), hello_program()) << label;
            EXPECT_EQ(names_in(folder.path()), names) << label;
        }
    }
}

}  // namespace
