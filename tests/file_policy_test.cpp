// Which output is refused, replaced or written in place, and with which
// mode, owner, group and attributes, decided by file_access.cpp over a file
// system in memory: every rule without a namespace, a mount or strace.
#include "cli/file_access.h"
#include "convert/program_writer.h"
#include "labelled_case.h"
#include "memory_file_system.h"
#include "memory_stream.h"
#include "tool_texts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

namespace {

// Its first eight characters are the signature that expected program files open with, so the bytes
// mark it as a calculator file. It has 49 + 100 = 149 bytes, while the file written for a
// three-byte body has 76 + 3 = 79. Writing the new program over it in place therefore needs a cut,
// which several cases below rely on.
const std::string old_program = "**TI83F* the old program, longer than the new one" + std::string(100, '.');
// What the runs write: a program of three bytes, NEW, as the writer makes
// it. (Written into the program file by the writer, in the tool's own code:
// the program file's stream has no type information for a check from here.)
const program_body new_body = {{0xC9, 0xC9, 0xC9}, 3};
// The places after the three letters are left zero by the aggregate initialiser, which matches the
// zero padding of a name field.
const program_name new_name = {{'N', 'E', 'W'}};

// Runs the real writer into memory, so the expected bytes follow the writer whatever format it
// produces. The cases can then compare whole files while judging where the bytes went, not whether
// the format is right.
std::string program_bytes()
{
    memory_sink sink;
    write_program_file(sink, new_body, new_name);
    return sink.bytes;
}

// Computed while the program starts, from new_body and new_name. Variables of one source file are
// initialised in the order they are defined, so this line has to stay below both of them.
const std::string new_program = program_bytes();
// An object file with other bytes than the input. A case that refuses it must give
// not_a_calculator_file, while the input's own text gives is_the_input, so the two refusals cannot
// be mistaken for each other.
const std::string& object_text = bad_checksum_object;
const std::string& input_text = hello_object;

// The input's bytes as the run has read them.
class input_read final : public input_contents {
public:
    // Keeps a reference and no copy: the digest has to outlive this object. The tests declare the
    // digest first and the reader after it.
    explicit input_read(const content_digest& digest) : digest_(digest) {}
    std::uint64_t size() const override { return digest_.size; }
    // Hands back the digest worked out beforehand, so asking for it reads nothing and cannot fail.
    const content_digest& digest() override { return digest_; }

private:
    const content_digest& digest_;
};

// Sets the bytes and the mode and leaves the other fields at memory_file's defaults. Cases that
// need another owner, group or attributes change the returned value before adding it.
memory_file regular(const std::string& bytes, unsigned int mode = 0644)
{
    memory_file file;
    file.bytes = bytes;
    file.mode = mode;
    return file;
}

// One row of the rule table. It is filled as an aggregate: the inner braces at the start of a row
// fill the labelled_case base, and the members follow in order. A row may stop early, and the
// members it leaves out keep the defaults given here.
struct policy_case : labelled_case {
    // Sets up the files and the faults before the output is opened. It may also store hooks that
    // act later, in the middle of the run, to play another program.
    std::function<void(memory_file_system&)> arrange;
    const char* output;
    // Empty braces expect success. Otherwise a row gives a file_problem with error 0, or
    // system_failure with the errno value that must come through unchanged.
    file_failure expected;  // what open() or else finish() gives
    // Receives the number the output's file had before the run, or 0 if there was none. The same
    // number afterwards shows a write in place, and another number shows a replacement.
    std::function<void(const memory_file_system&, unsigned long long old_number)> check;
    // Zero means that the mode is not checked, so a row cannot ask for mode 0 itself.
    unsigned int mode_after = 0;         // the output's mode after the run, where the case is about it
    unsigned long long group_after = 0;  // and its group
    left_file left = left_file::none;    // what the run names as left beside the output
    // Compared on success too, so a run that succeeds must also leave this at as_it_was.
    output_left after = output_left::as_it_was;  // what a failure says the output holds
    int left_error = 0;                          // and the system's reason it gives, if any
};

class file_policy : public testing::TestWithParam<policy_case> {};

// Takes one row through a whole run: arrange the files, open the output, write the program,
// finish, then compare. A failure from open() skips the write and finish(), and the checks after
// that apply to both paths. Refusals are thus also checked for signals still held and for files
// left behind.
TEST_P(file_policy, decides_as_the_rules_say)
{
    const policy_case& c = GetParam();
    memory_file_system files;
    c.arrange(files);
    // Taken before open(), since a replacement gives the name another file. number_of() is asked
    // only for a name that exists.
    const unsigned long long old_number = files.exists(c.output) ? files.number_of(c.output) : 0;
    content_digest input{};
    // The input exists here only as this digest of its text, not as a file in the memory file
    // system. A case that must recognise the input does so through these contents.
    add_to_digest(input, reinterpret_cast<const unsigned char*>(input_text.data()), input_text.size());
    program_file output(files);
    input_read contents(input);
    file_failure failure = output.open(c.output, {1, 1}, contents);
    if (!failure.failed()) {
        // The write must report success even in rows where room, a size limit or a flush is set to
        // fail. Those failures are expected from finish(), which is why its result takes the place
        // of open()'s.
        ASSERT_TRUE(write_program_file(output.stream(), new_body, new_name));
        failure = output.finish();
    }
    EXPECT_EQ(failure.cause, c.expected.cause);
    EXPECT_EQ(failure.system_error, c.expected.system_error);
    EXPECT_EQ(failure.after, c.after);
    EXPECT_EQ(output.left_beside().what, c.left);
    // Checked after failures as well: a path that returned early without releasing the signals
    // would leave the tool impossible to interrupt.
    EXPECT_FALSE(files.signals_held()) << "the signals that end the tool are still held";
    // This and the next check run for every row, so both must also hold where no new file was made
    // or nothing was written in place.
    EXPECT_TRUE(files.made_with_signals_held()) << "a new file was made before the signals were held";
    EXPECT_TRUE(files.written_in_place_with_signals_held()) << "a file was written in place unheld";
    EXPECT_EQ(output.left_beside().system_error, c.left_error);
    if (c.left != left_file::none) {
        // Named as it stands beside the output.
        const std::string name = output.left_beside().name;
        // The prefix contains the output's name, so a row that expects a file to be left has to
        // use out.8xp as its output. What follows the prefix is not compared.
        EXPECT_EQ(name.rfind(".out.8xp.vez3k-partial-", 0), 0u) << name;
        EXPECT_TRUE(files.exists(name)) << name;
    }
    // The row's own check comes after the common ones, which are EXPECT checks and do not stop the
    // test, so one run can show both kinds of failure.
    c.check(files, old_number);
    if (c.mode_after != 0) {
        EXPECT_EQ(files.file(c.output).mode, c.mode_after);
    }
    if (c.group_after != 0) {
        EXPECT_EQ(files.file(c.output).group, c.group_after);
    }
}

// The folder holds only these names: nothing left beside the output.
void holds_only(const memory_file_system& files, std::size_t names)
{
    // Counts names and not files: a hard-linked output counts as two. A temporary file left behind
    // would raise the count by one.
    EXPECT_EQ(files.name_count(), names);
}

// out.8xp with a second name, hl.8xp.
void hard_linked(memory_file_system& files, const memory_file& file)
{
    // The second name is what calls for a write in place: a new file put at out.8xp would leave
    // hl.8xp with the old program. Reading the result through hl.8xp shows that both names still
    // lead to one file.
    files.add("out.8xp", file);
    files.add_link("hl.8xp", "out.8xp");
}

// The unnamed second parameter gives it the signature of policy_case::check, so a row can name it
// directly in place of a lambda.
void holds_the_new_program(const memory_file_system& files, unsigned long long)
{
    EXPECT_EQ(files.file("out.8xp").bytes, new_program);
}

// other.obj, an object file, and a link to it under name.
void object_text_linked_as(memory_file_system& files, const char* name, bool symbolic)
{
    // The object file's real name is other.obj, and only the link bears the name given to the
    // tool. Through a symbolic link the target's name can be found; a hard link is itself a full
    // name of the file, so there the bytes must give it away.
    files.add("other.obj", regular(object_text));
    if (symbolic) {
        files.add_symbolic_link(name, "other.obj");
    } else {
        files.add_link(name, "other.obj");
    }
}

void keeps_the_object_text(const memory_file_system& files, unsigned long long)
{
    EXPECT_EQ(files.file("other.obj").bytes, object_text);
}

// Each row reads: label, arrangement, output name, expected failure, check. After these come,
// where needed, the mode, the group, the kind of file left, what the output holds and the error of
// the leftover. A row that needs a late value must spell out the ones before it, which is why some
// rows carry 0, 0.
const policy_case cases[] = {
    {{"new_output_made_with_the_umasks_mode"},
     [](memory_file_system&) {},
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("out.8xp").bytes, new_program);
         // With no old file to copy a mode from, the new one is asked for with 0666, the value
         // first_mode() gives for a null old file.
         EXPECT_EQ(files.file("out.8xp").mode, 0666u);
         EXPECT_TRUE(files.signals_were_held()) << "while the new file stood beside the output";
         holds_only(files, 1);
     }},
    {{"own_output_replaced_with_its_mode"},
     [](memory_file_system& files) { files.add("out.8xp", regular(old_program, 0640)); },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long old_number) {
         EXPECT_EQ(files.file("out.8xp").bytes, new_program);
         EXPECT_EQ(files.file("out.8xp").mode, 0640u);
         // The mode alone would not tell the two ways apart, since a write in place keeps 0640 as
         // well. The changed number does.
         EXPECT_NE(files.number_of("out.8xp"), old_number) << "replaced, not written in place";
         EXPECT_FALSE(files.output_held()) << "its birth and change times tell it from any other";
         holds_only(files, 1);
     }},
    {{"folder_group_makes_the_new_file_again_for_its_owner_then_takes_the_old_group"},
     [](memory_file_system& files) {
         // New files here get group 4444 and not the old file's 1000. Made with 0640, the new file
         // would let group 4444 read it, so it is made again for its owner alone. It then takes
         // group 1000 and ends with mode 0640, the two values at the end of this row.
         files.add("out.8xp", regular(old_program, 0640));
         files.folder_group = 4444;
     },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long old_number) {
         EXPECT_NE(files.number_of("out.8xp"), old_number);
     },
     0640,
     1000},
    // A file system that reserves no room still writes in place.
    {{"hard_link_written_in_place_without_a_reservation"},
     [](memory_file_system& files) {
         hard_linked(files, regular(old_program));
         // Without a reservation, a lack of room shows only during the write. This row has room
         // enough, and the next one does not.
         files.reserves_room = false;
     },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long old_number) {
         EXPECT_EQ(files.number_of("out.8xp"), old_number);
         EXPECT_EQ(files.file("hl.8xp").bytes, new_program);
         holds_only(files, 2);
     }},
    // A write that breaks off puts the old bytes back, and every
    // name stays.
    {{"failed_write_in_place_without_a_reservation_puts_the_old_bytes_back"},
     [](memory_file_system& files) {
         hard_linked(files, regular("**TI83F* short"));
         files.reserves_room = false;
         // The old file has 14 bytes and the new program 79, so the write needs 65 more and gets
         // 3. The old 14 bytes must then be back under both names.
         files.room = 3;
     },
     "out.8xp",
     system_failure(ENOSPC),
     [](const memory_file_system& files, unsigned long long old_number) {
         EXPECT_EQ(files.number_of("out.8xp"), old_number);
         EXPECT_EQ(files.file("hl.8xp").bytes, "**TI83F* short");
         holds_only(files, 2);
     }},
    {{"file_size_limit_changes_nothing_written_in_place"},
     [](memory_file_system& files) {
         hard_linked(files, regular(old_program));
         // The limit of 10 lies below the 79 bytes to be written, so the run fails with EFBIG. The
         // old file's 149 bytes already exceed the limit and could not be written back whole under
         // it, so nothing may be overwritten first.
         files.size_limit = 10;
     },
     "out.8xp",
     system_failure(EFBIG),
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("out.8xp").bytes, old_program);
         holds_only(files, 2);
     }},
    {{"folder_that_takes_no_new_file_writes_in_place_and_keeps_the_name_on_failure"},
     [](memory_file_system& files) {
         files.add("out.8xp", regular("**TI83F* short"));
         // With no new file possible beside the output, the old one is written in place although
         // it has a single name. The write then runs out of room, and the clean-up must restore
         // the bytes and not remove the name, as it would for a temporary file.
         files.folder_refuses = EACCES;
         files.room = 2;
     },
     "out.8xp",
     system_failure(ENOSPC),
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("out.8xp").bytes, "**TI83F* short");
         holds_only(files, 1);
     }},
    // Attributes that cannot be read cannot be copied either.
    {{"unreadable_attributes_write_in_place"},
     [](memory_file_system& files) {
         files.add("out.8xp", regular(old_program));
         files.attributes_unreadable = true;
     },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long old_number) {
         EXPECT_EQ(files.number_of("out.8xp"), old_number);
         EXPECT_EQ(files.file("out.8xp").bytes, new_program);
     }},
    {{"attributes_that_cannot_be_copied_write_in_place"},
     [](memory_file_system& files) {
         memory_file file = regular(old_program);
         file.attributes = true;
         files.add("out.8xp", file);
         // Both settings are needed: the file has attributes, and copying them fails. Replacing it
         // would lose them, so the file keeps its number and its attributes.
         files.attributes_not_copied = true;
     },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long old_number) {
         EXPECT_EQ(files.number_of("out.8xp"), old_number);
         EXPECT_TRUE(files.file("out.8xp").attributes);
     }},
    // A group the new file cannot have is kept by writing in place.
    {{"group_that_cannot_be_given_writes_in_place"},
     [](memory_file_system& files) {
         memory_file file = regular(old_program, 0640);
         // Unlike group 1000 in the earlier folder_group row, 4545 is a group this run cannot give
         // to a new file. The old file therefore stays, with its group and mode, and just its
         // bytes change.
         file.group = 4545;
         files.add("out.8xp", file);
         files.folder_group = 4444;
     },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long old_number) {
         EXPECT_EQ(files.number_of("out.8xp"), old_number);
         EXPECT_EQ(files.file("out.8xp").bytes, new_program);
         holds_only(files, 1);
     },
     0640,
     4545},
    // The file that would be replaced is judged, not the name given.
    {{"symbolic_link_named_8xp_to_an_object_file_is_refused"},
     [](memory_file_system& files) { object_text_linked_as(files, "x.8xp", true); },
     "x.8xp",
     {file_problem::not_a_calculator_file, 0},
     keeps_the_object_text},
    {{"symbolic_link_to_a_file_named_8xp_is_replaced"},
     [](memory_file_system& files) {
         // The bytes carry no program signature and the name given, x, has no ending. The name of
         // the link's target, prog.8xp, is what lets it be replaced.
         files.add("prog.8xp", regular("not a program"));
         files.add_symbolic_link("x", "prog.8xp");
     },
     "x",
     {},
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("prog.8xp").bytes, new_program);
     }},
    {{"hard_link_named_8xp_to_an_object_file_is_refused"},
     [](memory_file_system& files) { object_text_linked_as(files, "y.8xp", false); },
     "y.8xp",
     {file_problem::not_a_calculator_file, 0},
     keeps_the_object_text},
    {{"file_starting_TI83_without_F_is_no_program_file"},
     [](memory_file_system& files) { files.add("notes", regular("**TI83** a note")); },
     "notes",
     {file_problem::not_a_calculator_file, 0},
     [](const memory_file_system& files, unsigned long long) {
         // The text departs from the signature at its seventh character, a star where F is
         // expected, so a check of the first six characters would wrongly accept it.
         EXPECT_EQ(files.file("notes").bytes, "**TI83** a note");
     }},
    {{"copy_of_the_input_named_8xp_is_the_input"},
     [](memory_file_system& files) { files.add("copy.8xp", regular(input_text)); },
     "copy.8xp",
     {file_problem::is_the_input, 0},
     [](const memory_file_system& files, unsigned long long) {
         // It is another file than the input, so comparing file identities would not catch it. Its
         // bytes match the input's digest, and that reason is given even though the name ends in
         // .8xp.
         EXPECT_EQ(files.file("copy.8xp").bytes, input_text);
     }},
    // The rename replaces only what was checked.
    {{"file_that_appears_at_a_new_outputs_name_is_kept"},
     [](memory_file_system& files) {
         // The hook runs inside finish(), after open() found no such file. Capturing by reference
         // is sound because the hook is stored in the very object it refers to. The single name
         // left at the end shows that the temporary file was cleared away.
         files.before_putting_in_place = [&files] { files.add("notes.8xp", regular("someone's notes")); };
     },
     "notes.8xp",
     {file_problem::changed_while_written, 0},
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("notes.8xp").bytes, "someone's notes");
         holds_only(files, 1);
     }},
    {{"file_put_in_the_outputs_place_meanwhile_is_kept"},
     [](memory_file_system& files) {
         files.add("out.8xp", regular(old_program));
         files.before_putting_in_place = [&files] {
             // Removing and adding again gives the name another file, as a rename by another
             // program would; rewriting the bytes would have kept the file's number.
             files.remove("out.8xp");
             files.add("out.8xp", regular("someone else's"));
         };
     },
     "out.8xp",
     {file_problem::changed_while_written, 0},
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("out.8xp").bytes, "someone else's");
         holds_only(files, 1);
     }},
    // The replacement tells what it replaced: a file renamed over the output
    // after the last look goes back to its name.
    {{"file_renamed_over_the_output_at_the_exchange_goes_back"},
     [](memory_file_system& files) {
         files.add("out.8xp", regular(old_program));
         // This hook runs later than before_putting_in_place, when the last look at the output has
         // already passed. An exchange swaps the two names, so the file it displaced can still be
         // examined under the temporary name and swapped back.
         files.before_exchange = [&files] {
             files.remove("out.8xp");
             files.add("out.8xp", regular("someone else's"));
         };
     },
     "out.8xp",
     {file_problem::changed_while_written, 0},
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("out.8xp").bytes, "someone else's");
         holds_only(files, 1);
     }},
    {{"file_that_cannot_be_put_back_after_the_exchange_is_named"},
     [](memory_file_system& files) {
         files.add("out.8xp", regular(old_program));
         files.before_exchange = [&files] {
             files.remove("out.8xp");
             files.add("out.8xp", regular("someone else's"));
         };
         // The swap back fails, so out.8xp keeps the new program and the other file stays under
         // the temporary name. That file is someone's data and must be neither removed nor passed
         // over in silence: the run reports it as displaced, with the error.
         files.exchange_back_fails = EIO;
     },
     "out.8xp",
     system_failure(EIO),
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("out.8xp").bytes, new_program);
         EXPECT_EQ(files.file(files.temporary_name()).bytes, "someone else's");
         holds_only(files, 2);
     },
     0,
     0,
     left_file::displaced,
     output_left::as_it_was,
     EIO},
    {{"old_file_that_cannot_be_removed_after_the_exchange_is_named"},
     [](memory_file_system& files) {
         files.add("out.8xp", regular(old_program));
         // The new program is already in its place, so the run counts as a success. The removal
         // error goes into the report on the leftover, and the old number found under the
         // temporary name shows that it is the old file itself.
         files.removal_fails = EIO;
     },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long old_number) {
         EXPECT_EQ(files.file("out.8xp").bytes, new_program);
         EXPECT_EQ(files.number_of(files.temporary_name()), old_number);
         holds_only(files, 2);
     },
     0,
     0,
     left_file::old_output,
     output_left::as_it_was,
     EIO},
    {{"file_system_without_an_exchange_replaces_after_a_look"},
     [](memory_file_system& files) {
         files.add("out.8xp", regular(old_program));
         // Without an exchange there is no displaced file to examine afterwards, so the look at
         // the output has to come before the replacement.
         files.exchanges = false;
     },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long old_number) {
         EXPECT_EQ(files.file("out.8xp").bytes, new_program);
         EXPECT_NE(files.number_of("out.8xp"), old_number);
         holds_only(files, 1);
     }},
    {{"output_without_a_birth_time_is_held_until_replaced"},
     [](memory_file_system& files) {
         files.add("out.8xp", regular(old_program));
         // Without a birth time, a later file that is given the same number could pass for the old
         // one. Holding the old file open keeps its number from being given out again.
         files.keeps_birth_times = false;
     },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_TRUE(files.output_held());
         EXPECT_EQ(files.file("out.8xp").bytes, new_program);
     }},
    // What a writer cannot set back: the change time; and where the times
    // are whole seconds, the bytes.
    {{"rewrite_within_a_whole_second_is_seen_by_its_bytes"},
     [](memory_file_system& files) {
         files.whole_seconds = true;
         // With the clock stopped the rewrite gets the same change time, and the replacement text
         // has the same length. Neither time nor size differs, so the change can be found only by
         // comparing contents.
         files.clock_stopped = true;
         files.add("out.8xp", regular(old_program));
         files.before_putting_in_place = [&files] {
             files.rewrite("out.8xp", std::string(old_program.size(), 'x'));
         };
     },
     "out.8xp",
     {file_problem::changed_while_written, 0},
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("out.8xp").bytes, std::string(old_program.size(), 'x'));
         EXPECT_TRUE(files.output_held());
         holds_only(files, 1);
     }},
    {{"same_bytes_written_again_within_the_second_are_replaced"},
     [](memory_file_system& files) {
         files.whole_seconds = true;
         files.clock_stopped = true;
         files.add("out.8xp", regular(old_program));
         // Here too the file was written to, but with equal bytes. Nothing would be lost by
         // replacing it, so this must not be reported as a change.
         files.before_putting_in_place = [&files] { files.rewrite("out.8xp", old_program); };
     },
     "out.8xp",
     {},
     holds_the_new_program},
    {{"mode_changed_meanwhile_is_kept"},
     [](memory_file_system& files) {
         files.add("out.8xp", regular(old_program, 0644));
         // The bytes stay the same and only the mode narrows from 0644 to 0600. Replacing the file
         // with the mode read at open() would open it to others again, so the run gives up and
         // 0600 must remain.
         files.before_putting_in_place = [&files] { files.change_mode("out.8xp", 0600); };
     },
     "out.8xp",
     {file_problem::changed_while_written, 0},
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("out.8xp").bytes, old_program);
         holds_only(files, 1);
     },
     0600},
    // In place, the file held is looked at again before a byte is written.
    {{"text_written_while_waiting_for_the_hold_is_kept"},
     [](memory_file_system& files) {
         hard_linked(files, regular(old_program));
         // The hook acts between the first look and the moment the hold is granted. The failure is
         // thus changed_while_opened, and it must come before the first byte is written, because a
         // write in place destroys what was there.
         files.before_held = [&files] { files.rewrite("out.8xp", "someone's notes"); };
     },
     "out.8xp",
     {file_problem::changed_while_opened, 0},
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("hl.8xp").bytes, "someone's notes");
         holds_only(files, 2);
     }},
    {{"same_length_rewrite_while_waiting_within_a_whole_second_is_kept"},
     [](memory_file_system& files) {
         files.whole_seconds = true;
         files.clock_stopped = true;
         hard_linked(files, regular(old_program));
         files.before_held = [&files] { files.rewrite("out.8xp", std::string(old_program.size(), 'x')); };
     },
     "out.8xp",
     {file_problem::changed_while_opened, 0},
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("hl.8xp").bytes, std::string(old_program.size(), 'x'));
     }},
    // A failure shows before the close, while the old bytes can be put back.
    {{"failed_flush_in_place_puts_the_old_bytes_back"},
     [](memory_file_system& files) {
         hard_linked(files, regular("**TI83F* short"));
         // The bytes have been written by now, but the file is still open and the old ones can be
         // put back through it.
         files.flush_fails = EIO;
     },
     "out.8xp",
     system_failure(EIO),
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("hl.8xp").bytes, "**TI83F* short");
         holds_only(files, 2);
     }},
    {{"failed_close_in_place_says_the_file_holds_the_new_program"},
     [](memory_file_system& files) {
         hard_linked(files, regular(old_program));
         // After a failed close there is no open file left through which to restore anything. The
         // run still reports the error, but has to say that the output holds the new program.
         files.close_fails = EIO;
     },
     "out.8xp",
     system_failure(EIO),
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("hl.8xp").bytes, new_program);
     },
     0,
     0,
     left_file::none,
     output_left::new_program},
    // Every cut failing: a longer program needs none, a shorter one gets the
    // old bytes back, and a file grown by a failed write says what it holds.
    {{"every_cut_failing_writes_a_longer_program_in_place"},
     [](memory_file_system& files) {
         hard_linked(files, regular("**TI83F* short"));
         // Growing from 14 to 79 bytes never needs a shorter file, so a cut that would fail must
         // not be attempted or must not matter.
         files.cut_fails = EIO;
     },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("hl.8xp").bytes, new_program);
     }},
    {{"every_cut_failing_puts_the_old_bytes_back_for_a_shorter_program"},
     [](memory_file_system& files) {
         hard_linked(files, regular(old_program));
         // Going from 149 to 79 bytes does need a cut. Without it 70 old bytes would trail the new
         // program, so the old contents are restored, which takes no cut because the length never
         // changed.
         files.cut_fails = EIO;
     },
     "out.8xp",
     system_failure(EIO),
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("hl.8xp").bytes, old_program);
     }},
    {{"file_grown_by_a_failed_write_that_cannot_be_cut_back_says_so"},
     [](memory_file_system& files) {
         hard_linked(files, regular("**TI83F* short"));
         files.reserves_room = false;
         files.room = 3;
         files.cut_fails = EIO;
     },
     "out.8xp",
     system_failure(ENOSPC),
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("hl.8xp").bytes.substr(0, 14), "**TI83F* short");
         // The 14 old bytes plus the 3 the write managed to add make 17. The old bytes are back at
         // the front, but the tail cannot be cut off, and old_not_cut_back tells the user so.
         EXPECT_EQ(files.file("hl.8xp").bytes.size(), 17u);
     },
     0,
     0,
     left_file::none,
     output_left::old_not_cut_back},
    // A file written in place is held against other runs, and the signals
    // that end the tool are held while it is written.
    {{"file_written_in_place_is_held_while_written"},
     [](memory_file_system& files) { hard_linked(files, regular(old_program)); },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long) {
         // A write in place shows half-finished contents to anyone who reads the file meanwhile,
         // and stopping halfway would leave them so. The hold deals with the first and the held
         // signals with the second.
         EXPECT_TRUE(files.held_while_written());
         EXPECT_TRUE(files.signals_were_held());
     }},
    // A link that leads to an ordinary file by no name that can be looked
    // at is refused, whatever its name and the file's bytes; a device
    // reached so is written.
    {{"link_followed_only_to_an_object_file_is_refused"},
     [](memory_file_system& files) {
         files.add("other.obj", regular(object_text));
         files.add_link_followed_only("x.8xp", "other.obj");
     },
     "x.8xp",
     {file_problem::link_not_followed, 0},
     keeps_the_object_text},
    {{"link_followed_only_to_a_program_file_is_refused"},
     [](memory_file_system& files) {
         files.add("out.8xp", regular(old_program));
         // The target would be accepted under its own name, being a program file named out.8xp.
         // The refusal therefore rests on the link alone.
         files.add_link_followed_only("x.8xp", "out.8xp");
     },
     "x.8xp",
     {file_problem::link_not_followed, 0},
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("out.8xp").bytes, old_program);
     }},
    {{"link_followed_only_to_a_device_is_written"},
     [](memory_file_system& files) {
         memory_file pipe;
         // Any kind but an ordinary file or a block device is shown here by other. Such a target
         // is written directly, so there is no old file to be replaced or lost.
         pipe.kind = file_kind::other;
         files.add("pipe", pipe);
         files.add_link_followed_only("x.8xp", "pipe");
     },
     "x.8xp",
     {},
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("pipe").bytes, new_program);
     }},
    // A folder that lets no name be removed or replaced: the output is
    // written in place, and no new file is made beside it, which would stay
    // for good.
    {{"append_only_folder_writes_in_place"},
     [](memory_file_system& files) {
         files.add("out.8xp", regular(old_program));
         // A temporary file made here could be neither renamed nor removed. The flags must
         // therefore be looked at before one is made, and the count of one name checks that none
         // was.
         files.flags = folder_flags::append_only;
     },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long old_number) {
         EXPECT_EQ(files.number_of("out.8xp"), old_number);
         EXPECT_EQ(files.file("out.8xp").bytes, new_program);
         holds_only(files, 1);
     }},
    {{"immutable_folder_writes_in_place"},
     [](memory_file_system& files) {
         files.add("out.8xp", regular(old_program));
         files.flags = folder_flags::immutable;
     },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long old_number) {
         EXPECT_EQ(files.number_of("out.8xp"), old_number);
         EXPECT_EQ(files.file("out.8xp").bytes, new_program);
         holds_only(files, 1);
     }},
    {{"new_output_in_an_append_only_folder_is_refused"},
     [](memory_file_system& files) { files.flags = folder_flags::append_only; },
     "out.8xp",
     system_failure(EPERM),
     [](const memory_file_system& files, unsigned long long) { holds_only(files, 0); }},
    // Where flags cannot be read a new file is made; one that cannot be
    // removed after a failed write is named.
    {{"temporary_file_that_cannot_be_removed_is_named"},
     [](memory_file_system& files) {
         files.add("out.8xp", regular(old_program));
         // With the flags unknown the run goes ahead and makes the new file, and learns of the
         // trouble only on removal. The failure reported is the write's EFBIG, while the removal's
         // EPERM belongs to the leftover, so neither error hides the other.
         files.flags = folder_flags::unknown;
         files.size_limit = 10;
         files.removal_fails = EPERM;
     },
     "out.8xp",
     system_failure(EFBIG),
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("out.8xp").bytes, old_program);
         holds_only(files, 2);
     },
     0,
     0,
     left_file::new_file,
     output_left::as_it_was,
     EPERM},
    // Another user's file in a sticky folder: the folder refuses to let a new
    // file replace it, and it is written in place.
    {{"replacement_refused_for_the_old_file_writes_in_place"},
     [](memory_file_system& files) {
         files.add("out.8xp", regular(old_program, 0666));
         // The refusal comes only when the new file is to take the old one's place. By then the
         // temporary file exists, so it has to be removed again before or after the write in
         // place, leaving one name.
         files.replacement_refused = EPERM;
     },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long old_number) {
         EXPECT_EQ(files.number_of("out.8xp"), old_number);
         EXPECT_EQ(files.file("out.8xp").bytes, new_program);
         holds_only(files, 1);
     }},
    {{"replacement_refused_without_an_exchange_writes_in_place"},
     [](memory_file_system& files) {
         files.add("out.8xp", regular(old_program, 0666));
         // The same refusal, met by the plain replacement instead of the exchange, must lead to
         // the same result.
         files.exchanges = false;
         files.replacement_refused = EPERM;
     },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long old_number) {
         EXPECT_EQ(files.number_of("out.8xp"), old_number);
         EXPECT_EQ(files.file("out.8xp").bytes, new_program);
         holds_only(files, 1);
     }},
    // A disk is a slip away from the user's data.
    {{"block_device_is_refused"},
     [](memory_file_system& files) {
         memory_file disk;
         disk.kind = file_kind::block_device;
         files.add("loop0", disk);
     },
     "loop0",
     {file_problem::is_a_block_device, 0},
     [](const memory_file_system& files, unsigned long long) {
         // Refusal must come before anything reaches the device: not one byte may be written.
         EXPECT_TRUE(files.file("loop0").bytes.empty());
     }},
    {{"character_device_is_written"},
     [](memory_file_system& files) {
         memory_file device;
         device.kind = file_kind::other;
         files.add("null", device);
     },
     "null",
     {},
     [](const memory_file_system& files, unsigned long long) {
         EXPECT_EQ(files.file("null").bytes, new_program);
     }},
    // Set-ID bits: given back by their owner after a write in place took
    // them; gone when another writes the file.
    {{"own_set_id_file_written_in_place_keeps_its_bits"},
     [](memory_file_system& files) { hard_linked(files, regular(old_program, 06755)); },
     "out.8xp",
     {},
     holds_the_new_program,
     06755},
    {{"anothers_set_user_id_file_written_in_place_loses_the_bit"},
     [](memory_file_system& files) {
         memory_file file = regular(old_program, 04755);
         file.owner = 1234;
         hard_linked(files, file);
         // The runner with user and group 0 may write the file but does not own it. Of 04755 only
         // the set-user-ID bit goes, which leaves 0755.
         files.runner_ids_of_run = {0, 0};
     },
     "out.8xp",
     {},
     holds_the_new_program,
     0755},
    {{"replacement_without_the_old_owner_drops_set_user_id_only"},
     [](memory_file_system& files) {
         memory_file file = regular(old_program, 06775);
         // The new file belongs to user 1000, not 1234. Keeping 04000 would make the program run
         // as a different user than before, so 06775 becomes 02775; the group is unchanged, so its
         // bit may stay.
         file.owner = 1234;
         files.add("out.8xp", file);
     },
     "out.8xp",
     {},
     [](const memory_file_system& files, unsigned long long old_number) {
         EXPECT_NE(files.number_of("out.8xp"), old_number);
         EXPECT_EQ(files.file("out.8xp").mode, 02775u);
         EXPECT_EQ(files.file("out.8xp").owner, 1000u);
     }},
};

// The labels become parts of the test names, so they must be unique and made of letters, digits
// and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(rules, file_policy, testing::ValuesIn(cases), named_by_label());

// What --decode writes is machine code: it replaces no calculator file,
// whatever its name, and any other file only under a name that ends in
// .bin, as an earlier decoded program's does.
TEST(file_policy_for_machine_code, replaces_no_calculator_file_and_only_a_file_named_bin)
{
    // Bytes without any signature, so an accepted case can be told from a program file by
    // comparing contents.
    const std::string code = "\xC9\xC9";
    // The rules turn round here: a .8xp file, the normal target of a conversion, is refused, and
    // the signature outweighs even a name ending in .bin. An empty file holds nothing to lose and
    // is accepted under any name.
    const struct {
        const char* label;
        const char* output;
        std::string old_bytes;
        file_problem expected;
    } code_cases[] = {
        {"earlier_code_named_bin", "code.bin", "\x3E\x01\xC9", file_problem::none},
        {"name_ending_in_upper_case", "CODE.BIN", "\x3E\x01\xC9", file_problem::none},
        {"empty_file", "notes.txt", "", file_problem::none},
        {"no_file", "new.bin", "", file_problem::none},
        {"a_source_not_named_bin", "main.asm", "\tret\n", file_problem::not_named_as_machine_code},
        {"a_program_file", "other.8xp", old_program, file_problem::is_a_calculator_file},
        {"a_program_file_named_bin", "prog.bin", old_program, file_problem::is_a_calculator_file},
        {"another_models_file", "old.bin", "**TI83**\x1A\x0A\x00 a TI-83 file",
         file_problem::is_a_calculator_file},
    };
    for (const auto& c : code_cases) {
        memory_file_system files;
        // A missing file and an empty one both have empty old_bytes, so the label is what tells
        // them apart.
        const bool existed = std::string(c.label) != "no_file";
        if (existed) {
            files.add(c.output, regular(c.old_bytes));
        }
        content_digest input{};
        add_to_digest(input, reinterpret_cast<const unsigned char*>(input_text.data()), input_text.size());
        program_file output(files);
        input_read contents(input);
        // The last argument selects these rules; the table above leaves it out and gets those for
        // a program.
        file_failure failure = output.open(c.output, {1, 1}, contents, written_content::machine_code);
        if (!failure.failed()) {
            ASSERT_TRUE(output.stream().write_bytes(reinterpret_cast<const unsigned char*>(code.data()),
                                                    code.size()));
            failure = output.finish();
        }
        EXPECT_EQ(failure.cause, c.expected) << c.label;
        // A refused run must leave the old bytes exactly as they were. The missing file is among
        // the accepted cases, so by now the name exists in each case and can be read.
        EXPECT_EQ(files.file(c.output).bytes, c.expected == file_problem::none ? code : c.old_bytes)
            << c.label;
    }
}

TEST(file_policy_modes, a_replacement_shows_its_mode_only_to_whom_the_old_one_did)
{
    // User and group both match the old file's at first, so the old mode can be used from the
    // start. The steps below then take away one condition at a time.
    const runner_ids runner{1000, 1000};
    file_facts old;
    old.kind = file_kind::regular;
    old.mode = 0640;
    old.owner = 1000;
    old.group = 1000;
    EXPECT_EQ(first_mode(nullptr, runner), 0666u);
    EXPECT_EQ(first_mode(&old, runner), 0640u);
    old.attributes = attribute_state::some;
    EXPECT_EQ(first_mode(&old, runner), 0600u) << "an ACL may narrow the mode";
    old.attributes = attribute_state::none;
    // The new file would first belong to the runner's group 1000. With mode 0640 that group could
    // read it before group 2000 is set, so the mode starts as 0600.
    old.group = 2000;
    EXPECT_EQ(first_mode(&old, runner), 0600u) << "another group";

    file_facts created = old;
    // The file made has the same group as the old one, so 0640 opens it to the same readers and it
    // can stay.
    EXPECT_FALSE(must_make_again(0640, old, created));
    created.group = 4444;
    EXPECT_TRUE(must_make_again(0640, old, created));
    // Mode 0600 gives the group nothing, so the wrong group does no harm while the file is being
    // written.
    EXPECT_FALSE(must_make_again(0600, old, created));
    created.group = old.group;
    created.attributes = attribute_state::some;
    // The group is right again, so this result comes from the attributes alone: an ACL taken from
    // the folder could let in users whom the old file kept out.
    EXPECT_TRUE(must_make_again(0640, old, created)) << "a default ACL";

    // Tells which attributes a replacement may lose without being given up. A security label or an
    // ACL decides who may use the file, so losing one of those is not acceptable.
    EXPECT_TRUE(may_stay_behind("security.capability"));
    EXPECT_FALSE(may_stay_behind("security.selinux"));
    EXPECT_FALSE(may_stay_behind("system.posix_acl_access"));
}

TEST(file_policy_times, the_change_time_tells_where_it_has_nanoseconds)
{
    file_facts found;
    // The time counts nanoseconds, and the part below a second, 123456789, is not zero. That is
    // taken as a sign that the file system keeps fine times, so a later write will show in it.
    found.changed = 1700000000123456789ull;
    found.born = found.changed;
    EXPECT_TRUE(change_time_tells(found));
    EXPECT_FALSE(must_be_held(found)) << "the birth time tells it from a file given its number later";
    found.born = 0;
    EXPECT_TRUE(must_be_held(found)) << "no birth time";
    // A multiple of 1000000000 has nothing below the second. Two writes within that second could
    // carry the same time, so an equal change time proves nothing.
    found.changed = 1700000000000000000ull;
    found.born = found.changed;
    EXPECT_FALSE(change_time_tells(found)) << "whole seconds";
    EXPECT_TRUE(must_be_held(found)) << "a birth time of whole seconds";
    found.changed = 1700000000123456789ull;

    // Starts from an exact copy and changes one field at a time, so each refusal below comes from
    // that field alone: a single nanosecond, a single byte of size, or the birth time.
    file_facts now = found;
    EXPECT_TRUE(unchanged_since_judged(found, now));
    now.changed += 1;
    EXPECT_FALSE(unchanged_since_judged(found, now));
    now = found;
    now.size += 1;
    EXPECT_FALSE(unchanged_since_judged(found, now));
    found.born = 5;
    now = found;
    now.born = 6;
    EXPECT_FALSE(unchanged_since_judged(found, now)) << "another file of the same number";

    // These two errors mean that the exchange itself is not supported, so the run may turn to a
    // plain replacement. EIO is a real failure and must be reported, not worked around.
    EXPECT_TRUE(cannot_exchange(EINVAL));
    EXPECT_TRUE(cannot_exchange(ENOSYS));
    EXPECT_FALSE(cannot_exchange(EIO));
}

}  // namespace
