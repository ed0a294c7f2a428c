/*
 * Keeps a whole folder in maps: names_ leads from a name to a file number, files_ from the number
 * to the file, and open_ from a handle to the number. Hard links are therefore two names with one
 * number, and a rename or exchange moves numbers between names and copies no bytes. Nothing leaves
 * files_, so a file whose last name is gone can still be reached through a handle. create_beside
 * and open_in_place give out the handles that the calls for writing, lengths, owner and mode take
 * until close. Faults and hooks are read at each call.
 */
#include "memory_file_system.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// The one device of the folder: file numbers tell its files apart.
constexpr unsigned long long memory_device = 42;

// A null name stands for the output itself, so look_beside and remove_if_still serve both the
// output and a file beside it.
std::string name_in(const file_place& place, const char* name)
{
    return name != nullptr ? std::string(name) : std::string(place.name);
}

}  // namespace

// Only the returned time is cut to whole seconds; the clock keeps its nanoseconds. From
// 1700000000123456789 the first change gives 1700000001123456789, or 1700000001000000000 with
// whole_seconds.
unsigned long long memory_file_system::tick()
{
    constexpr unsigned long long second = 1000000000ull;
    if (!clock_stopped) {
        clock += second;
    }
    return whole_seconds ? clock - clock % second : clock;
}

void memory_file_system::touch(memory_file& file)
{
    file.changed = tick();
}

// A name that is not there is passed over, which rename_over_output needs when there is no output
// yet.
void memory_file_system::touch_name(const std::string& name)
{
    const auto found = names_.find(name);
    if (found != names_.end()) {
        touch(files_.at(found->second));
    }
}

// A name already in use goes over to the new file and its new number; the old file stays for its
// other names and open handles. The times in the file passed in are overwritten, and both start
// out equal.
void memory_file_system::add(const std::string& name, const memory_file& file)
{
    const unsigned long long number = next_number_++;
    files_[number] = file;
    touch(files_[number]);
    files_[number].born = files_[number].changed;
    names_[name] = number;
}

void memory_file_system::add_link(const std::string& name, const std::string& existing)
{
    names_[name] = names_.at(existing);
    touch_name(existing);
}

void memory_file_system::rewrite(const std::string& name, const std::string& bytes)
{
    memory_file& file = files_.at(names_.at(name));
    file.bytes = bytes;
    touch(file);
}

void memory_file_system::change_mode(const std::string& name, unsigned int mode)
{
    memory_file& file = files_.at(names_.at(name));
    file.mode = mode;
    touch(file);
}

void memory_file_system::add_symbolic_link(const std::string& name, const std::string& target)
{
    links_[name] = target;
}

void memory_file_system::add_link_followed_only(const std::string& name, const std::string& target)
{
    followed_only_[name] = target;
}

void memory_file_system::remove(const std::string& name)
{
    // The change time is set while the name still leads to the file; after the erase it could not
    // be found by this name.
    touch_name(name);
    names_.erase(name);
}

const memory_file& memory_file_system::file(const std::string& name) const
{
    return files_.at(names_.at(name));
}

unsigned long long memory_file_system::number_of(const std::string& name) const
{
    return names_.at(name);
}

std::string memory_file_system::temporary_name() const
{
    for (const auto& entry : names_) {
        if (entry.first.find(".vez3k-partial-") != std::string::npos) {
            return entry.first;
        }
    }
    return "";
}

file_identity memory_file_system::identity_of(const std::string& name) const
{
    return {memory_device, number_of(name)};
}

// The link count is the number of names that lead to the file: 2 with one hard link added, 0 for a
// file that is open but has lost its name.
file_facts memory_file_system::facts_of(unsigned long long number) const
{
    const memory_file& file = files_.at(number);
    file_facts facts;
    facts.kind = file.kind;
    facts.identity = {memory_device, number};
    facts.size = file.bytes.size();
    facts.link_count = 0;
    for (const auto& entry : names_) {
        facts.link_count += entry.second == number ? 1 : 0;
    }
    facts.mode = file.mode;
    facts.owner = file.owner;
    facts.group = file.group;
    facts.changed = file.changed;
    facts.born = keeps_birth_times ? file.born : 0;
    return facts;
}

memory_file& memory_file_system::open_file(native_file file)
{
    return files_.at(open_.at(file));
}

// Tries the path as a followed-only link, then as a symbolic link, then as a name. A symbolic link
// is followed one step and place gets the target's name, so a replacement later leaves the link
// itself standing. A path that leads to nothing is no failure: facts stay as file_facts{} makes
// them.
file_failure memory_file_system::find_output(const char* path, file_place& place, file_facts& facts)
{
    place = file_place{};
    facts = file_facts{};
    std::string name = path;
    const auto followed = followed_only_.find(name);
    if (followed != followed_only_.end()) {
        // The place keeps the link's own name here, because open_in_place looks it up again to
        // follow it.
        std::strncpy(place.name, name.c_str(), sizeof place.name - 1);
        place.only_by_following = true;
        facts = facts_of(names_.at(followed->second));
        return {};
    }
    const auto link = links_.find(name);
    if (link != links_.end()) {
        if (names_.count(link->second) == 0) {
            return {file_problem::dangling_link, 0};
        }
        name = link->second;
    }
    std::strncpy(place.name, name.c_str(), sizeof place.name - 1);
    const auto found = names_.find(name);
    if (found == names_.end()) {
        return {};
    }
    facts = facts_of(found->second);
    return {};
}

attribute_state memory_file_system::attributes_of(const file_place& place)
{
    if (attributes_unreadable) {
        return attribute_state::unknown;
    }
    return file(place.name).attributes ? attribute_state::some : attribute_state::none;
}

contents_read memory_file_system::read_contents(const file_place& place, const file_identity& expected,
                                                contents_reader& reader)
{
    const auto found = names_.find(place.name);
    if (found == names_.end()) {
        return contents_read::not_opened;
    }
    // Another file under the same name is not read at all: the reader gets no bytes, and the
    // answer is cut_short.
    if (!same_identity(identity_of(place.name), expected)) {
        return contents_read::cut_short;
    }
    const std::string& bytes = files_.at(found->second).bytes;
    reader.take(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return contents_read::whole;
}

file_failure memory_file_system::create_beside(const file_place&, const char* name, unsigned int mode,
                                               native_file& file, file_facts& created)
{
    if (folder_refuses != 0) {
        return system_failure(folder_refuses);
    }
    if (names_.count(name) != 0) {
        return system_failure(EEXIST);
    }
    // Refused attempts have returned above and do not count. One file made without the signals
    // held turns this false for good.
    made_with_signals_held_ = made_with_signals_held_ && signals_held_;
    memory_file made;
    made.mode = mode;
    made.owner = runner_ids_of_run.user;
    made.group = folder_group;
    made.attributes = folder_gives_attributes;
    add(name, made);
    file = next_open_++;
    open_[file] = names_.at(name);
    created = facts_of(names_.at(name));
    created.attributes = made.attributes ? attribute_state::some : attribute_state::none;
    return {};
}

file_failure memory_file_system::open_in_place(const file_place& place, const file_facts& old,
                                               native_file& file, file_facts& now)
{
    // The hook runs before the lookup, so that a file it replaces or removes is noticed: the
    // number found must still match old.identity.
    if (before_held) {
        before_held();
    }
    // Following the path, as only_by_following says.
    const auto followed = followed_only_.find(place.name);
    const auto found = names_.find(followed != followed_only_.end() ? followed->second : place.name);
    if (found == names_.end() || !same_identity({memory_device, found->second}, old.identity)) {
        return {file_problem::changed_while_opened, 0};
    }
    file = next_open_++;
    open_[file] = found->second;
    if (old.kind == file_kind::regular) {
        held_ = file;
    }
    now = facts_of(found->second);
    return {};
}

// Changes nothing when it fails. With 60 bytes of room, growing from 100 to 150 leaves 10; with 40
// it is ENOSPC.
int memory_file_system::reserve_length(native_file file, unsigned long long old_length,
                                       unsigned long long length)
{
    if (length > size_limit) {
        return EFBIG;
    }
    if (!reserves_room) {
        return EOPNOTSUPP;
    }
    if (length > old_length && length - old_length > room) {
        return ENOSPC;
    }
    // The room is reserved past the end, which stays where it is.
    if (length > old_length) {
        room -= length - old_length;
    }
    reserved_[open_.at(file)] = length;
    return 0;
}

int memory_file_system::write_at(native_file file, unsigned long long offset, const unsigned char* bytes,
                                 std::size_t count)
{
    memory_file& written = open_file(file);
    held_while_written_ = held_ == file;
    if (held_ == file) {
        written_in_place_with_signals_held_ = written_in_place_with_signals_held_ && signals_held_;
    }
    // Bytes go in one at a time, so a failing write leaves the earlier ones in the file. With a
    // size limit of 10, four bytes at offset 8 store two and then give EFBIG.
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned long long at = offset + i;
        if (at >= size_limit) {
            return EFBIG;
        }
        if (at >= written.bytes.size()) {
            const auto reserved = reserved_.find(open_.at(file));
            // Growth within the reservation was already charged to room in reserve_length; past
            // it, each byte that lengthens the file takes one. Overwriting costs nothing.
            if (reserved == reserved_.end() || at >= reserved->second) {
                if (room == 0) {
                    return ENOSPC;
                }
                --room;
            }
            written.bytes.resize(at + 1, '\0');
        }
        written.bytes[at] = static_cast<char>(bytes[i]);
    }
    touch(written);
    // A write by whoever does not own the file takes its set-ID bits.
    if (written.owner != runner_ids_of_run.user) {
        // 06000 is set-user-ID (04000) and set-group-ID (02000) together, so 04755 becomes 0755.
        written.mode &= ~06000u;
    }
    return 0;
}

int memory_file_system::cut_to_length(native_file file, unsigned long long length)
{
    if (cut_fails != 0) {
        return cut_fails;
    }
    open_file(file).bytes.resize(length, '\0');
    touch(open_file(file));
    return 0;
}

// The handle and the hold are gone even when close_fails is returned. Handle numbers only rise, so
// an old handle cannot come to mean another file.
int memory_file_system::close(native_file file)
{
    if (held_ == file) {
        held_ = no_native_file;
    }
    open_.erase(file);
    return close_fails;
}

int memory_file_system::flush(native_file)
{
    return flush_fails;
}

int memory_file_system::length_of(native_file file, unsigned long long& length)
{
    length = open_file(file).bytes.size();
    return 0;
}

// A null owner leaves the owner as it is. Both permissions are checked before anything is changed,
// so EPERM leaves the file untouched. Keeping the present owner or group, or giving the runner's
// own group, needs no permission.
int memory_file_system::set_owner(native_file file, const unsigned long long* owner, unsigned long long group)
{
    memory_file& changed = open_file(file);
    const bool owner_given = owner != nullptr && *owner != changed.owner;
    if ((owner_given && !may_give_owner) ||
        (group != changed.group && group != runner_ids_of_run.group && !may_give_any_group)) {
        return EPERM;
    }
    if (owner != nullptr) {
        changed.owner = *owner;
    }
    changed.group = group;
    touch(changed);
    return 0;
}

bool memory_file_system::copy_attributes(const file_place& place, native_file copied, attribute_judge)
{
    if (attributes_not_copied) {
        return false;
    }
    open_file(copied).attributes = file(place.name).attributes;
    touch(open_file(copied));
    return true;
}

int memory_file_system::set_mode(native_file file, unsigned int mode)
{
    open_file(file).mode = mode;
    touch(open_file(file));
    return 0;
}

// Fails only when the name is gone. If another file stands there the call succeeds, and the caller
// has to compare the identity in now.
file_failure memory_file_system::look_again(const file_place& place, file_facts& now)
{
    if (before_putting_in_place) {
        before_putting_in_place();
    }
    const auto there = names_.find(place.name);
    if (there == names_.end()) {
        return {file_problem::changed_while_written, 0};
    }
    now = facts_of(there->second);
    return {};
}

int memory_file_system::look_beside(const file_place& place, const char* name, file_facts& facts)
{
    const auto there = names_.find(name_in(place, name));
    if (there == names_.end()) {
        return ENOENT;
    }
    facts = facts_of(there->second);
    return 0;
}

file_failure memory_file_system::put_where_nothing_is(const file_place& place, const char* name)
{
    // The hook runs before the check, so a file it puts at the output's name makes the call fail,
    // with the new file still under its own name.
    if (before_putting_in_place) {
        before_putting_in_place();
    }
    if (names_.count(place.name) != 0) {
        return {file_problem::changed_while_written, 0};
    }
    names_[place.name] = names_.at(name);
    names_.erase(name);
    return {};
}

int memory_file_system::exchange_with_output(const file_place& place, const char* name)
{
    if (!exchanges) {
        return EINVAL;
    }
    // A refusal is not counted, so the next attempt is still the first exchange; once one has been
    // counted, replacement_refused no longer applies and exchange_back_fails decides about the
    // second.
    if (exchanges_made_ == 0 && replacement_refused != 0) {
        return replacement_refused;
    }
    if (++exchanges_made_ == 2 && exchange_back_fails != 0) {
        return exchange_back_fails;
    }
    if (before_exchange) {
        before_exchange();
        // Cleared after one run, so that an exchange back is not disturbed again. The lookups come
        // after it, since the hook may change the names.
        before_exchange = nullptr;
    }
    const auto output = names_.find(place.name);
    const auto beside = names_.find(name);
    if (output == names_.end() || beside == names_.end()) {
        return ENOENT;
    }
    std::swap(output->second, beside->second);
    touch_name(place.name);
    touch_name(name);
    return 0;
}

int memory_file_system::rename_over_output(const file_place& place, const char* name)
{
    if (names_.count(name) == 0) {
        return ENOENT;
    }
    if (replacement_refused != 0) {
        return replacement_refused;
    }
    // The old file loses a name here, and a hard link still leading to it must show the new change
    // time. Once the name is given away, the old file could not be found through it.
    touch_name(place.name);
    names_[place.name] = names_.at(name);
    names_.erase(name);
    return 0;
}

file_failure memory_file_system::hold_output(file_place& place, file_facts& now)
{
    output_held_ = true;
    const auto there = names_.find(place.name);
    if (there == names_.end()) {
        return {file_problem::changed_while_opened, 0};
    }
    now = facts_of(there->second);
    return {};
}

removal memory_file_system::remove_if_still(const file_place& place, const char* name,
                                            const file_facts& expected)
{
    const auto found = names_.find(name_in(place, name));
    if (found == names_.end()) {
        return {removal::outcome::gone, 0};
    }
    // The identity is compared before removal_fails is looked at, so another file under the name
    // is reported as such even while removing is set to fail.
    if (!same_identity({memory_device, found->second}, expected.identity)) {
        return {removal::outcome::another_file, 0};
    }
    if (removal_fails != 0) {
        return {removal::outcome::not_removed, removal_fails};
    }
    names_.erase(found);
    return {removal::outcome::removed, 0};
}

int memory_file_system::remove_beside(const file_place& place, const char* name)
{
    names_.erase(name_in(place, name));
    return 0;
}

void memory_file_system::hold_ending_signals(bool held)
{
    signals_held_ = held;
    signals_were_held_ = signals_were_held_ || held;
}
