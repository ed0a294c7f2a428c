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

    // An empty output loses nothing, even beside an empty input.
    write_file(folder.file("empty.obj"), "");
    write_file(folder.file("empty.8xp"), "");
    EXPECT_EQ(run_tool(folder.path(), {"empty.obj", "empty.8xp", "A"}).exit_status, 0);
    EXPECT_EQ(read_file(folder.file("empty.8xp")).size(), 79u);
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

    // A link to a file not yet there: the file is made, the link kept.
    ASSERT_EQ(symlink("programs/new.8xp", folder.file("ahead.8xp").c_str()), 0);
    EXPECT_EQ(run_tool(folder.path(), {"in.obj", "ahead.8xp", "HELLO"}).exit_status, 0);
    EXPECT_EQ(std::filesystem::read_symlink(folder.file("ahead.8xp")).string(), "programs/new.8xp");
    EXPECT_EQ(read_file(folder.file("programs/new.8xp")), hello_program());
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
    EXPECT_EQ(read_file(folder.file("errors")), "");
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

TEST(file_safety, full_disk_keeps_the_old_output_and_a_link_to_it)
{
    const std::string refused = namespaces_refused();
    if (!refused.empty()) {
        GTEST_SKIP() << refused;
    }
    scratch_folder folder;
    // The largest program: more than the room left on the small disk.
    write_file(folder.file("in.obj"), ":00000000" + std::string(23995, '0') + "FF\r\n");
    write_file(folder.file("old.8xp"), earlier_output);
    // A disk of 64 KiB, with 16 KiB left beside the earlier output. What the
    // run leaves on it is copied out before the namespace ends.
    const script_run run = run_script(folder.path(), R"(
        mkdir disk && unshare -rm bash -c '
            mount -t tmpfs -o size=64k tmpfs disk || exit 99
            cp old.8xp disk/out.8xp && ln -s out.8xp disk/link.8xp
            head -c 45056 /dev/zero > disk/filler
            "$TOOL" in.obj disk/out.8xp FULL > printed-direct; echo "direct $?"
            "$TOOL" in.obj disk/link.8xp FULL > printed-link; echo "link $?"
            cp disk/out.8xp after.8xp; readlink disk/link.8xp > link-after; ls -A disk > listing'
    )");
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

// strace holds the run back, for that many microseconds, once the file it
// writes is open and empty: after the temporary file takes the old file's
// mode, or after the output written in place is cut to zero length. (Not at
// the first write: a sanitizer build writes to pipes of its own before.)
std::string slowed_tool(const char* microseconds)
{
    // LeakSanitizer cannot work under ptrace: a sanitizer build of the tool
    // runs without it here.
    return std::string(
               "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
               "strace -f -o /dev/null -e trace=fchmod,ftruncate -e inject=fchmod,ftruncate:delay_exit=") +
           microseconds;
}

// Waits until the tool has made its temporary file.
const std::string wait_for_the_write = R"(
    for _ in $(seq 200); do ls -A | grep -q vez3k-partial && break; sleep 0.05; done )";

bool strace_works()
{
    scratch_folder folder;
    return run_script(folder.path(), "strace -o /dev/null true").exit_status == 0;
}

TEST(file_safety, kill_during_the_write_keeps_the_old_output)
{
    if (!strace_works()) {
        GTEST_SKIP() << "strace cannot trace a program here";
    }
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

TEST(file_safety, failed_write_removes_no_file_put_in_its_place)
{
    if (!strace_works()) {
        GTEST_SKIP() << "strace cannot trace a program here";
    }
    // The file written is moved away while its write is held back, and
    // another file put at its name; then the write fails at the size limit
    // (bash's ulimit counts KiB: the largest program does not fit).
    const struct {
        const char* label;
        const char* written_when;  // a test of the folder, true once the write has begun
        const char* name_written;  // a command printing the name of the file written
    } cases[] = {
        {"temporary file", "ls -A | grep -q vez3k-partial", "ls -A | grep vez3k-partial"},
        {"hard-linked output, written in place", "[ ! -s out.8xp ]", "echo out.8xp"},
    };
    for (const auto& c : cases) {
        scratch_folder folder;
        write_file(folder.file("in.obj"), ":00000000" + std::string(23995, '0') + "FF\r\n");
        write_file(folder.file("out.8xp"), earlier_output);
        ASSERT_EQ(link(folder.file("out.8xp").c_str(), folder.file("shared.8xp").c_str()), 0);
        if (std::string(c.label) == "temporary file") {
            ASSERT_EQ(unlink(folder.file("shared.8xp").c_str()), 0);
        }
        const script_run run = run_script(folder.path(), "ulimit -f 1; " + slowed_tool("3000000") +
                                                             R"( "$TOOL" in.obj out.8xp HELLO > printed &
            for _ in $(seq 200); do )" + c.written_when + R"( && break; sleep 0.05; done
            written=$()" + c.name_written + R"()
            mv "$written" moved && echo "someone else's" > "$written"
            wait $!; echo "status $?"; cat "$written" )");
        EXPECT_EQ(run.output, "status 6\nsomeone else's\n") << c.label;
    }
}

}  // namespace
