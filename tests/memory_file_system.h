// A file system in memory, behind the interface the tool writes its output
// through: one folder of files with names, hard links and symbolic links,
// owners, groups, modes and attributes, and the faults a test asks for. The
// policy in file_access.cpp runs over it as over a real one, without
// namespaces, mounts or strace.
#ifndef VEZ3K_TESTS_MEMORY_FILE_SYSTEM_H
#define VEZ3K_TESTS_MEMORY_FILE_SYSTEM_H

#include "cli/file_system.h"

#include <functional>
#include <map>
#include <string>

struct memory_file {
    file_kind kind = file_kind::regular;
    std::string bytes;
    unsigned int mode = 0644;
    unsigned long long owner = 1000;
    unsigned long long group = 1000;
    bool attributes = false;         // extended attributes, an ACL say
    unsigned long long changed = 0;  // its change time, which add() sets
    unsigned long long born = 0;     // and its birth time
};

class memory_file_system final : public file_system {
public:
    // Who runs the tool; the group and attributes the folder gives a new
    // file (a set-group-ID folder, a default ACL).
    runner_ids runner_ids_of_run{1000, 1000};
    unsigned long long folder_group = 1000;
    bool folder_gives_attributes = false;

    // Faults: the folder takes no new file (an errno value); the file system
    // reserves no room; room is what files may still grow by (ENOSPC beyond); no
    // file may grow past this size (EFBIG); another owner or group may not be
    // given; attributes cannot be read or copied.
    int folder_refuses = 0;
    bool reserves_room = true;
    unsigned long long room = ~0ull;
    unsigned long long size_limit = ~0ull;
    bool may_give_owner = false;
    bool may_give_any_group = false;
    bool attributes_unreadable = false;
    bool attributes_not_copied = false;
    // The folder's own flags; the errno value with which the folder refuses
    // to let a new file replace an old one (a sticky folder, for another
    // user's file), in an exchange or a rename.
    folder_flags flags = folder_flags::ordinary;
    int replacement_refused = 0;
    // Flushing, closing, cutting to length, removing fail with this errno
    // value; the file system swaps no two names in one step; it keeps no
    // birth times.
    int flush_fails = 0;
    int close_fails = 0;
    int cut_fails = 0;
    int removal_fails = 0;
    bool exchanges = true;
    int exchange_back_fails = 0;  // the second exchange of a run
    bool keeps_birth_times = true;
    // The clock change times are taken from, in nanoseconds: it moves on a
    // second before every change, unless it is stopped; with whole seconds,
    // the times keep no nanoseconds.
    unsigned long long clock = 1700000000123456789ull;
    bool clock_stopped = false;
    bool whole_seconds = false;

    // Another program's doing, meanwhile: just before the new file is put at
    // the output's name (before the last look at it); between that look and
    // the exchange; while a file to be written in place waits to be held.
    std::function<void()> before_putting_in_place;
    std::function<void()> before_exchange;
    std::function<void()> before_held;

    // Adds a file under a name; a second name for a file already there; a
    // symbolic link.
    void add(const std::string& name, const memory_file& file);
    void add_link(const std::string& name, const std::string& existing);
    void add_symbolic_link(const std::string& name, const std::string& target);
    // A symbolic link that leads to target only when followed: by no name
    // that can be looked at, as through /proc to a file since removed.
    void add_link_followed_only(const std::string& name, const std::string& target);
    void remove(const std::string& name);
    // Another program's changes to a file there: its bytes, its mode.
    void rewrite(const std::string& name, const std::string& bytes);
    void change_mode(const std::string& name, unsigned int mode);

    bool exists(const std::string& name) const { return names_.count(name) != 0; }
    const memory_file& file(const std::string& name) const;
    unsigned long long number_of(const std::string& name) const;
    file_identity identity_of(const std::string& name) const;
    std::size_t name_count() const { return names_.size() + links_.size(); }
    // The name of a temporary file beside the output; empty for none.
    std::string temporary_name() const;
    // Whether a file written in place was held against other runs while
    // it was written.
    bool held_while_written() const { return held_while_written_; }
    // Whether the output replaced was held open until it was.
    bool output_held() const { return output_held_; }
    // Whether the signals that end the tool are held, as while a new file
    // stands beside the output; and whether they ever were.
    bool signals_held() const { return signals_held_; }
    bool signals_were_held() const { return signals_were_held_; }
    // Whether every new file was made with them held, and every byte written
    // in place.
    bool made_with_signals_held() const { return made_with_signals_held_; }
    bool written_in_place_with_signals_held() const { return written_in_place_with_signals_held_; }

    runner_ids runner() override { return runner_ids_of_run; }
    file_failure find_output(const char* path, file_place& place, file_facts& facts) override;
    void release_place(file_place&) override {}
    attribute_state attributes_of(const file_place& place) override;
    folder_flags flags_of_folder(const file_place&) override { return flags; }
    contents_read read_contents(const file_place& place, const file_identity& expected,
                                contents_reader& reader) override;
    file_failure create_beside(const file_place& place, const char* name, unsigned int mode,
                               native_file& file, file_facts& created) override;
    file_failure open_in_place(const file_place& place, const file_facts& old, native_file& file,
                               file_facts& now) override;
    int reserve_length(native_file file, unsigned long long old_length, unsigned long long length) override;
    int write_at(native_file file, unsigned long long offset, const unsigned char* bytes,
                 std::size_t count) override;
    int cut_to_length(native_file file, unsigned long long length) override;
    int close(native_file file) override;
    int set_owner(native_file file, const unsigned long long* owner, unsigned long long group) override;
    bool copy_attributes(const file_place& place, native_file file, attribute_judge may_stay_behind) override;
    int set_mode(native_file file, unsigned int mode) override;
    int flush(native_file file) override;
    int length_of(native_file file, unsigned long long& length) override;
    file_failure look_again(const file_place& place, file_facts& now) override;
    int look_beside(const file_place& place, const char* name, file_facts& facts) override;
    file_failure put_where_nothing_is(const file_place& place, const char* name) override;
    int exchange_with_output(const file_place& place, const char* name) override;
    int rename_over_output(const file_place& place, const char* name) override;
    file_failure hold_output(file_place& place, file_facts& now) override;
    removal remove_if_still(const file_place& place, const char* name, const file_facts& expected) override;
    int remove_beside(const file_place& place, const char* name) override;
    void hold_ending_signals(bool held) override;
    unsigned long long temporary_name_seed() override { return 7; }

private:
    file_facts facts_of(unsigned long long number) const;
    memory_file& open_file(native_file file);
    unsigned long long tick();
    void touch(memory_file& file);
    void touch_name(const std::string& name);

    std::map<unsigned long long, memory_file> files_;            // by file number
    std::map<std::string, unsigned long long> names_;            // the folder's names
    std::map<std::string, std::string> links_;                   // symbolic links: name, target
    std::map<std::string, std::string> followed_only_;           // links followed by no name: name, target
    std::map<native_file, unsigned long long> open_;             // open files: their numbers
    std::map<unsigned long long, unsigned long long> reserved_;  // room reserved past a file's end
    unsigned long long next_number_ = 1;
    native_file next_open_ = 3;
    native_file held_ = no_native_file;
    bool held_while_written_ = false;
    bool output_held_ = false;
    int exchanges_made_ = 0;
    bool signals_held_ = false;
    bool signals_were_held_ = false;
    bool made_with_signals_held_ = true;
    bool written_in_place_with_signals_held_ = true;
};

#endif
