// Opening the object file and writing the program file, so that the run
// sequence knows nothing of file systems. What is decided is decided here
// and in file_access.cpp, once; file_system.h is the layer per platform.
#ifndef VEZ3K_CLI_FILE_ACCESS_H
#define VEZ3K_CLI_FILE_ACCESS_H

#include "content_digest.h"
#include "convert/byte_stream.h"
#include "convert/program_decoder.h"
#include "convert/program_writer.h"
#include "file_system.h"

#include <cstddef>

// The object file, open for reading. Closed at the latest when it goes out
// of scope, whichever way the run ends.
struct object_file {
    native_file file = no_native_file;
    file_identity identity{};
    bool regular = false;  // an ordinary file, not a pipe or a device

    object_file() = default;
    object_file(const object_file&) = delete;
    object_file& operator=(const object_file&) = delete;
    ~object_file();
};

// Fails for a path that cannot be opened for reading, and for a directory.
file_failure open_object_file(const char* path, object_file& file);
// Standard input as the object file. Closing it leaves standard input as it
// is; a closed standard input fails every read, as it would have.
file_failure open_standard_input_as_object_file(object_file& file);
void close_object_file(object_file& file);

// What the tool decides about an output, as plain functions of what it
// found, so that each rule reads apart from the file system. The policy
// test calls first_mode, must_make_again and may_stay_behind on their own;
// the others it tests through program_file over a file system in memory.

// What is done with an output that exists.
enum class output_route : unsigned char { refused, replaced, in_place, device };

// What a file written holds: a program file, or the machine code that
// --decode writes.
enum class written_content : unsigned char { program_file, machine_code };

// What the refusal rests on beyond the file's own facts.
struct output_evidence {
    bool is_the_input = false;       // the object file, or a file holding just its bytes
    bool named_as_program = false;   // the name of the file replaced ends in .8xp
    bool starts_as_program = false;  // it begins as every program file does
    // A symbolic link leads to it only when followed, by no name that could
    // be looked at (file_place::only_by_following).
    bool reached_only_by_following = false;
    // What is written is machine code (--decode), not a program file: then
    // what counts is that no calculator file is replaced, and the name that
    // lets any other file be replaced ends in .bin.
    bool writes_machine_code = false;
    bool named_as_machine_code = false;  // the name of the file replaced ends in .bin
    bool starts_as_calculator = false;   // it begins as any calculator's file does
};

// Whether the name of the file that would be replaced is enough to replace
// it, whatever it holds: a .8xp name that is its only one.
bool name_is_enough(const file_facts& old, bool named_as_program);
// Why an existing output is not written at all; none when it may be.
file_failure refusal_of(const file_facts& old, const output_evidence& evidence);
// How an existing output that is not refused is written, before a new file
// is tried beside it.
output_route route_for(const file_facts& old);
// Whether a folder lets none of its names be removed or replaced (append-only
// or immutable): a new file made there could neither take the output's
// place nor be removed again, so none is made.
bool folder_keeps_its_names(folder_flags flags);
// Whether a failure to make a new file beside the output is one after which
// the output is written in place: a folder that takes no new file.
bool folder_takes_no_new_file(const file_failure& failure);
// Whether a failure to put the new file in the output's place is one after
// which the output is written in place: the replacement refused for the old
// file's sake, as a sticky folder refuses it for another user's file.
bool replacement_refused_for_the_old_file(const file_failure& failure);
// The mode a new file beside the output starts with: old is the file it
// replaces, null for none.
unsigned int first_mode(const file_facts* old, const runner_ids& runner);
// Whether a new file made with mode must be made again for its owner only:
// the folder gave it a group or attributes of its own.
bool must_make_again(unsigned int mode, const file_facts& old, const file_facts& created);
// The mode a replacement takes on last: the old mode, without the
// set-user-ID bit when the owner could not be kept.
unsigned int mode_to_take_on(const file_facts& old, bool owner_kept);
// Whether an old attribute may stay behind when the new file cannot be given
// it: file capabilities, which only a privileged process may give.
bool may_stay_behind(const char* attribute);
// Whether a file written in place gets its set-ID bits back after the write
// took them: only from its owner.
bool gives_back_set_id_bits(const file_facts& old, const runner_ids& runner);
// Whether the change time found shows every change made to the file after
// it was looked at; where it does not, its bytes are compared too.
bool change_time_tells(const file_facts& found);
// Whether a file is still all it was when it was judged: the same file, as
// long, and unchanged since, in its bytes, names, mode, owner and attributes.
bool unchanged_since_judged(const file_facts& found, const file_facts& now);
// Whether an output to be replaced is held open until it is: where neither
// its birth time nor its change time can tell it from a file given its
// number meanwhile.
bool must_be_held(const file_facts& found);
// Whether an exchange failed only because the file system has none.
bool cannot_exchange(int error);

// The program file, held in memory while it is written and handed to the
// file system in one piece by finish(). An ordinary file is written as a new
// file beside the old one, which takes on the old one's owner, group, mode
// and extended attributes and then its place: whatever fails, the old one is
// kept. Devices and pipes, files with other hard links, files in a folder
// that takes no new file or keeps its names, files whose attributes cannot be
// read, files whose group, attributes or mode a new one could not have, and
// files the folder lets no new one replace are written in place, their old
// bytes kept to be put back. Discarded when it goes out of scope unfinished.
// The most bytes a file written holds: a program file, or the machine code
// that --decode writes.
constexpr std::size_t largest_written_file_size =
    largest_program_file_size > decoded_code_most ? largest_program_file_size : decoded_code_most;

class program_file {
public:
    explicit program_file(file_system& files = platform_file_system()) : files_(files) {}
    program_file(const program_file&) = delete;
    program_file& operator=(const program_file&) = delete;
    ~program_file() { discard(); }

    // Fails, and changes nothing, when the output cannot be written, when it
    // is the object file itself or holds just the bytes read from it (the
    // input under a name that does not show it), when it is the tool's own
    // standard output or standard error, a block device, a symbolic link
    // to nothing, or one to an ordinary file that cannot be followed to its
    // end.
    file_failure open(const char* path, const file_identity& input, input_contents& contents,
                      written_content what = written_content::program_file);
    // What the writer writes into.
    byte_sink& stream() { return contents_; }
    // Writes the file out and puts it in place. Whatever fails, the old
    // output is then as it was.
    file_failure finish();
    // Gives up an unfinished file and removes what was written of it. A
    // device or a pipe is never removed, nor a name that no longer names the
    // file written, nor the output itself.
    void discard();
    // A file left beside the output that could neither be removed nor put
    // back, whichever way the run ended: none, mostly.
    const file_left_beside& left_beside() const { return left_; }

private:
    // The file's bytes until finish(), as many as the largest file written.
    class held_bytes final : public byte_sink {
    public:
        bool write_bytes(const unsigned char* bytes, std::size_t count) override;
        unsigned char* reserve(std::size_t count) override;
        const unsigned char* bytes() const { return bytes_; }
        std::size_t size() const { return size_; }
        bool intact() const { return intact_; }

    private:
        unsigned char bytes_[largest_written_file_size];
        std::size_t size_ = 0;
        bool intact_ = true;
    };

    // How the output is being written: not at all, as a replacement made
    // beside it, into the file itself, or into a device or a pipe.
    enum class route : unsigned char { closed, replacing, in_place, device };
    // What a replacement could take on of the old file.
    enum class taken_on : unsigned char { all, not_all };

    file_failure choose_route();
    void take_judged_digest();
    bool content_as_judged();
    file_failure open_replacement(const file_facts* old);
    file_failure open_where_it_is(route chosen);
    taken_on take_on_old();
    file_failure write_replacement();
    file_failure write_in_place_instead();
    file_failure put_replacement_in_place();
    file_failure rename_after_a_look();
    file_failure exchange_back(const file_failure& why);
    void leave(left_file what, int error);
    file_failure write_where_it_is();
    output_left put_back_old_bytes();
    void remove_new_file();
    void discard_replacement();

    file_system& files_;
    held_bytes contents_;
    route route_ = route::closed;
    native_file file_ = no_native_file;
    bool written_into_ = false;             // bytes have reached the file written in place
    file_place place_;                      // where the output is
    file_facts old_;                        // what it was
    file_facts written_;                    // the file written: the replacement, or the output
    char temporary_[file_path_capacity]{};  // the replacement's name beside the output
    // Whether the temporary name still holds the replacement: not once an
    // exchange could not be undone, when it holds what stood at the output.
    bool temporary_is_ours_ = true;
    // Whether the output has been exchanged with the temporary name: what
    // that name holds may then be a file that stood at the output.
    bool exchanged_ = false;
    file_left_beside left_{};
    // The old file's bytes as judged, where its change time cannot tell a
    // change from none.
    content_digest judged_digest_{};
    bool digest_judged_ = false;
    // The first bytes of a file written in place, as many as the new file
    // can cover: what is put back should the write fail.
    unsigned char old_bytes_[largest_written_file_size];
    std::size_t old_bytes_size_ = 0;
};

#endif
