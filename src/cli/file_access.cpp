// What the tool decides about its files, the same on every platform: which
// output is refused, which is replaced and which is written in place, and
// what a temporary file is called. file_system.h carries the decisions out.
#include "file_access.h"

#include "convert/output_path_check.h"
#include "convert/program_file_reader.h"
#include "convert/program_writer.h"
#include "standard_streams.h"

#include <cerrno>
#include <cstring>

namespace {

// How often another temporary name is tried when one is taken.
constexpr int temporary_name_attempts = 100;

// The longest name a folder entry may have on the usual file systems: a long
// output name is cut short in its temporary file's name to stay within it.
constexpr std::size_t name_limit = 255;
constexpr char temporary_tag[] = ".vez3k-partial-";
constexpr std::size_t tag_length = sizeof temporary_tag - 1;
constexpr std::size_t unique_length = 6;
constexpr char unique_digits[] = "0123456789abcdefghijklmnopqrstuv";

// Writes into name the next name to try for the temporary file beside the
// output: ".NAME.vez3k-partial-XXXXXX", so that its name shows what it is
// and listings pass it by. seed moves on with every call. False when the name
// does not fit.
bool next_temporary_name(const file_place& place, unsigned long long& seed, char (&name)[file_path_capacity])
{
    constexpr std::size_t capacity = name_limit - 1 - tag_length - unique_length;
    const std::size_t folder_length = place.last_component;
    std::size_t kept = std::strlen(place.name + folder_length);
    kept = kept < capacity ? kept : capacity;
    if (folder_length + 1 + kept + tag_length + unique_length >= file_path_capacity) {
        return false;
    }
    std::memcpy(name, place.name, folder_length);
    std::size_t at = folder_length;
    name[at++] = '.';
    std::memcpy(name + at, place.name + folder_length, kept);
    at += kept;
    std::memcpy(name + at, temporary_tag, tag_length);
    at += tag_length;
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    for (std::size_t i = 0; i < unique_length; ++i) {
        name[at++] = unique_digits[(seed >> (34 + 5 * i)) & 31];
    }
    name[at] = '\0';
    return true;
}

// An overlay shows one file with other device numbers through its merged
// view and through its upper folder: there only the bytes tell that it is
// the input. An empty file loses nothing, and is never taken for the input.
bool holds_input(file_system& files, const file_place& place, const file_facts& facts, input_contents& input)
{
    if (facts.kind != file_kind::regular || input.size() == 0 || facts.size != input.size()) {
        return false;
    }
    class digest_reader final : public contents_reader {
    public:
        bool take(const unsigned char* bytes, std::size_t count) override
        {
            add_to_digest(contents, bytes, count);
            return true;
        }
        content_digest contents{};
    } reader;
    switch (files.read_contents(place, facts.identity, reader)) {
    case contents_read::whole:
        return same_digest(reader.contents, input.digest());
    case contents_read::not_opened:
        return false;
    case contents_read::cut_short:
        break;
    }
    // A file that cannot be read to its end cannot be told from the input.
    return true;
}

// Takes in the first bytes of a file, up to the capacity given, and where
// asked, a digest of all of them.
class content_keeper final : public contents_reader {
public:
    content_keeper(unsigned char* space, std::size_t capacity, bool digested)
        : space_(space), capacity_(capacity), digested_(digested)
    {
    }
    bool take(const unsigned char* bytes, std::size_t count) override
    {
        const std::size_t taken = count < capacity_ - size ? count : capacity_ - size;
        if (taken > 0) {
            std::memcpy(space_ + size, bytes, taken);
            size += taken;
        }
        if (digested_) {
            add_to_digest(digest, bytes, count);
        }
        return digested_ || size < capacity_;
    }
    std::size_t size = 0;
    content_digest digest{};

private:
    unsigned char* space_;
    std::size_t capacity_;
    bool digested_;
};

// A file's first bytes, as many as a signature has; false where it has
// fewer or they cannot be read. A file that cannot be read cannot be told
// from one that is no program: it is not replaced either.
bool read_head(file_system& files, const file_place& place, const file_facts& facts,
               unsigned char (&head)[program_file_signature_length])
{
    if (facts.kind != file_kind::regular || facts.size < program_file_signature_length) {
        return false;
    }
    content_keeper reader(head, sizeof head, false);
    return files.read_contents(place, facts.identity, reader) == contents_read::whole &&
           reader.size == program_file_signature_length;
}

// The name of the file that would be replaced: where a symbolic link was
// followed, the name of the file it leads to, not the link's.
bool named_as_program(const file_place& place)
{
    return has_program_file_ending(place.name + place.last_component);
}

}  // namespace

bool name_is_enough(const file_facts& old, bool named_as_program)
{
    return old.link_count <= 1 && named_as_program;
}

file_failure refusal_of(const file_facts& old, const output_evidence& evidence)
{
    if (old.kind == file_kind::missing) {
        return {};
    }
    if (evidence.is_the_input) {
        return {file_problem::is_the_input, 0};
    }
    if (old.own_stream != file_problem::none) {
        return {old.own_stream, 0};
    }
    if (old.kind == file_kind::directory) {
        return system_failure(EISDIR);
    }
    if (old.kind == file_kind::block_device) {
        return {file_problem::is_a_block_device, 0};
    }
    // An ordinary file that a link leads to by no name that can be looked
    // at (through /proc to a file since removed, or a link re-pointed while
    // it was followed) could be any file: an object file, another user's. A
    // device or a pipe reached so is written as it is.
    if (evidence.reached_only_by_following && old.kind == file_kind::regular) {
        return {file_problem::link_not_followed, 0};
    }
    // Machine code replaces no calculator file, which vez3k --decode *.8xp
    // would otherwise do to every file after the first, and no other file
    // whose name does not say it holds machine code.
    if (evidence.writes_machine_code && old.kind == file_kind::regular && old.size > 0) {
        if (evidence.starts_as_calculator) {
            return {file_problem::is_a_calculator_file, 0};
        }
        if (!name_is_enough(old, evidence.named_as_machine_code)) {
            return {file_problem::not_named_as_machine_code, 0};
        }
    }
    // An object file, a source or anything else the user keeps, named as
    // the output by a slip such as vez3k *.obj, is not replaced. What may be
    // is a file named NAME.8xp, an earlier program file under another name,
    // an empty file, and anything that is no ordinary file. A file with other
    // hard links may be known by another name: only its bytes tell.
    if (!evidence.writes_machine_code && old.kind == file_kind::regular && old.size > 0 &&
        !name_is_enough(old, evidence.named_as_program) && !evidence.starts_as_program) {
        return {file_problem::not_a_calculator_file, 0};
    }
    // A read-only output stays refused, even where its folder would take a
    // new file in its place.
    if (old.kind == file_kind::regular && old.not_writable != 0) {
        return system_failure(old.not_writable);
    }
    return {};
}

output_route route_for(const file_facts& old)
{
    switch (old.kind) {
    case file_kind::missing:
        return output_route::replaced;
    case file_kind::other:
        // Devices, pipes and sockets are written as they are, and never removed.
        return output_route::device;
    case file_kind::directory:
    case file_kind::block_device:
        return output_route::refused;
    case file_kind::regular:
        break;
    }
    // Other hard links keep sharing the file only when it is written in
    // place; attributes that cannot even be read could not be copied either.
    if (old.link_count > 1 || old.attributes == attribute_state::unknown) {
        return output_route::in_place;
    }
    return output_route::replaced;
}

bool folder_keeps_its_names(folder_flags flags)
{
    // Where the flags cannot be read, a new file is made: should it be left
    // behind all the same, the run names it.
    return flags == folder_flags::append_only || flags == folder_flags::immutable;
}

bool folder_takes_no_new_file(const file_failure& failure)
{
    const int error = failure.system_error;
    return failure.cause == file_problem::system_error &&
           (error == EACCES || error == EPERM || error == EROFS);
}

bool replacement_refused_for_the_old_file(const file_failure& failure)
{
    // A sticky folder (such as /tmp) lets another user's file be replaced
    // only by its owner or the folder's, though anyone it grants it may
    // write it; so does a folder the old file is protected in otherwise.
    return failure.cause == file_problem::system_error && failure.system_error == EPERM;
}

unsigned int first_mode(const file_facts* old, const runner_ids& runner)
{
    // A new output gets what the umask leaves of 0666. A replacement may
    // show the old file's permission bits from the start when it has the old
    // one's owner and group, and the old one had no ACL to narrow them: it
    // then grants nobody anything the old one did not. Otherwise it is for
    // its owner's eyes only until it has taken on the old file's rights.
    if (old == nullptr) {
        return 0666;
    }
    const bool same_ids = old->owner == runner.user && old->group == runner.group;
    return old->attributes == attribute_state::none && same_ids ? old->mode & 0777 : 0600;
}

bool must_make_again(unsigned int mode, const file_facts& old, const file_facts& created)
{
    // With a group or an ACL of the folder's, a new file must not show the
    // old mode even while it is empty, since whoever opens it now may read
    // what is written later.
    const bool given_more_by_folder =
        created.group != old.group || created.attributes != attribute_state::none;
    return mode != 0600 && given_more_by_folder;
}

unsigned int mode_to_take_on(const file_facts& old, bool owner_kept)
{
    // Set-ID bits were given for one owner and group: the group is always
    // kept (or the file is written in place), the owner not always.
    return owner_kept ? old.mode : old.mode & ~04000u;
}

bool may_stay_behind(const char* attribute)
{
    // File capabilities go with every change of a file's contents, and only
    // a privileged process may give them: like the set-ID bits, they are
    // kept where the process may keep them.
    return std::strcmp(attribute, "security.capability") == 0;
}

bool gives_back_set_id_bits(const file_facts& old, const runner_ids& runner)
{
    // A write takes the set-ID bits from a file unless the writer is
    // privileged; its owner may give them back.
    return (old.mode & 06000u) != 0 && old.owner == runner.user;
}

bool change_time_tells(const file_facts& found)
{
    // Where times are whole seconds, a change within the second shows none.
    constexpr unsigned long long second = 1000000000ull;
    return found.changed % second != 0;
}

bool unchanged_since_judged(const file_facts& found, const file_facts& now)
{
    // A write, a cut, a chmod, a chgrp, an ACL, a link or a rename each move
    // the change time on, and none can set it back.
    return now.kind == found.kind && same_identity(found.identity, now.identity) &&
           same_birth(found.born, now.born) && found.size == now.size && found.changed == now.changed;
}

bool must_be_held(const file_facts& found)
{
    // What comes out of the exchange must be the file judged. A file given
    // its number after the look was made after the old one, whose birth time
    // tells them apart where the file system keeps one to the nanosecond.
    // Elsewhere the old file is held open, so that no other can have its
    // number.
    constexpr unsigned long long second = 1000000000ull;
    return found.born == 0 || found.born % second == 0 || !change_time_tells(found);
}

bool cannot_exchange(int error)
{
    // NFS and some others take no exchange; nor does a kernel before 3.15.
    return error == EINVAL || error == ENOSYS;
}

object_file::~object_file()
{
    close_object_file(*this);
}

namespace {

// A folder is no object file, whichever way it was given.
file_failure refuse_a_folder(const file_failure& failure, file_kind kind, object_file& file)
{
    if (failure.failed()) {
        return failure;
    }
    if (kind == file_kind::directory) {
        close_object_file(file);
        return system_failure(EISDIR);
    }
    file.regular = kind == file_kind::regular;
    return {};
}

}  // namespace

file_failure open_object_file(const char* path, object_file& file)
{
    file_kind kind = file_kind::missing;
    const file_failure failure = open_for_reading(path, file.file, kind, file.identity);
    return refuse_a_folder(failure, kind, file);
}

file_failure open_standard_input_as_object_file(object_file& file)
{
    hold_standard_input();
    file_kind kind = file_kind::missing;
    const file_failure failure = open_standard_input(file.file, kind, file.identity);
    return refuse_a_folder(failure, kind, file);
}

void close_object_file(object_file& file)
{
    if (file.file != no_native_file) {
        close_file(file.file);
        file.file = no_native_file;
    }
}

bool program_file::held_bytes::write_bytes(const unsigned char* bytes, std::size_t count)
{
    unsigned char* const space = reserve(count);
    if (space == nullptr) {
        intact_ = false;
        return false;
    }
    std::memcpy(space, bytes, count);
    return true;
}

unsigned char* program_file::held_bytes::reserve(std::size_t count)
{
    if (!intact_ || count > sizeof bytes_ - size_) {
        return nullptr;
    }
    unsigned char* space = bytes_ + size_;
    size_ += count;
    return space;
}

file_failure program_file::open(const char* path, const file_identity& input, input_contents& contents,
                                written_content what)
{
    left_ = file_left_beside{};
    temporary_is_ours_ = true;
    exchanged_ = false;
    file_failure failure = files_.find_output(path, place_, old_);
    if (!failure.failed()) {
        output_evidence evidence;
        evidence.is_the_input =
            same_identity(old_.identity, input) || holds_input(files_, place_, old_, contents);
        evidence.named_as_program = named_as_program(place_);
        evidence.reached_only_by_following = place_.only_by_following;
        evidence.writes_machine_code = what == written_content::machine_code;
        evidence.named_as_machine_code = has_machine_code_ending(place_.name + place_.last_component);
        // The bytes are read only where the name does not settle it: for a
        // program file, where it does not end in .8xp; machine code replaces
        // no calculator file, whatever its name.
        unsigned char head[program_file_signature_length];
        if ((evidence.writes_machine_code || !name_is_enough(old_, evidence.named_as_program)) &&
            read_head(files_, place_, old_, head)) {
            evidence.starts_as_program =
                std::memcmp(head, program_file_signature, program_file_signature_length) == 0;
            evidence.starts_as_calculator = opens_as_a_calculator_file(head, sizeof head);
        }
        failure = refusal_of(old_, evidence);
    }
    if (!failure.failed()) {
        take_judged_digest();
        failure = choose_route();
    }
    if (failure.failed()) {
        files_.release_place(place_);
    }
    return failure;
}

file_failure program_file::choose_route()
{
    if (old_.kind == file_kind::regular && old_.link_count <= 1 && !place_.only_by_following) {
        old_.attributes = files_.attributes_of(place_);
    }
    switch (route_for(old_)) {
    case output_route::refused:
        // refusal_of has turned a block device and a folder away before
        // this: a safeguard only.
        return {file_problem::is_a_block_device, 0};
    case output_route::device:
        return open_where_it_is(route::device);
    case output_route::in_place:
        return open_where_it_is(route::in_place);
    case output_route::replaced:
        break;
    }
    const file_facts* old = old_.kind == file_kind::missing ? nullptr : &old_;
    // A folder that lets no name be removed or replaced is looked at first:
    // a new file made there would stay beside the output for good.
    if (folder_keeps_its_names(files_.flags_of_folder(place_))) {
        return old != nullptr ? open_where_it_is(route::in_place) : system_failure(EPERM);
    }
    if (old != nullptr && must_be_held(old_)) {
        file_facts held{};
        const file_failure not_held = files_.hold_output(place_, held);
        if (not_held.failed()) {
            return not_held;
        }
        if (!unchanged_since_judged(old_, held)) {
            return {file_problem::changed_while_opened, 0};
        }
    }
    const file_failure failure = open_replacement(old);
    if (old != nullptr && folder_takes_no_new_file(failure)) {
        return open_where_it_is(route::in_place);
    }
    // No space, no inode, a name too long, names exhausted, no memory: the
    // old output stays as it was, and nothing is left beside it.
    return failure;
}

// Where the change time cannot tell whether the file changed after it was
// judged, its bytes are kept in a digest to be compared before it is
// replaced or written. A file that cannot be read then is compared by its
// facts alone.
void program_file::take_judged_digest()
{
    digest_judged_ = false;
    if (old_.kind != file_kind::regular || change_time_tells(old_)) {
        return;
    }
    content_keeper reader(nullptr, 0, true);
    digest_judged_ = files_.read_contents(place_, old_.identity, reader) == contents_read::whole;
    judged_digest_ = reader.digest;
}

bool program_file::content_as_judged()
{
    if (!digest_judged_) {
        return true;
    }
    content_keeper reader(nullptr, 0, true);
    return files_.read_contents(place_, old_.identity, reader) == contents_read::whole &&
           same_digest(reader.digest, judged_digest_);
}

file_failure program_file::open_replacement(const file_facts* old)
{
    const runner_ids runner = files_.runner();
    unsigned int mode = first_mode(old, runner);
    unsigned long long seed = files_.temporary_name_seed();
    // Held from before the new file is made until it is in place or
    // removed: a signal that comes between its making and its hold would
    // leave it behind.
    files_.hold_ending_signals(true);
    file_failure failure = system_failure(EEXIST);  // should every name tried be taken
    for (int attempt = 0; attempt < temporary_name_attempts; ++attempt) {
        if (!next_temporary_name(place_, seed, temporary_)) {
            failure = system_failure(ENAMETOOLONG);
            break;
        }
        failure = files_.create_beside(place_, temporary_, mode, file_, written_);
        if (failure.cause == file_problem::system_error && failure.system_error == EEXIST) {
            continue;
        }
        if (failure.failed()) {
            break;
        }
        if (old != nullptr && must_make_again(mode, *old, written_)) {
            files_.close(file_);
            file_ = no_native_file;
            remove_new_file();
            if (left_.what == left_file::new_file) {
                failure = system_failure(left_.system_error);
                break;
            }
            mode = 0600;
            continue;
        }
        route_ = route::replacing;
        return {};
    }
    files_.hold_ending_signals(false);
    return failure;
}

file_failure program_file::open_where_it_is(route chosen)
{
    file_facts now{};
    const file_failure not_opened = files_.open_in_place(place_, old_, file_, now);
    if (not_opened.failed()) {
        return not_opened;
    }
    route_ = chosen;
    written_into_ = false;
    old_bytes_size_ = 0;
    if (chosen == route::in_place) {
        // Held now. What another program did while this run waited for the
        // hold (another run among them) it did to the file judged: that file
        // is not written over.
        file_failure failure{};
        if (!unchanged_since_judged(old_, now)) {
            failure = {file_problem::changed_while_opened, 0};
        }
        content_keeper keeper(old_bytes_, sizeof old_bytes_, digest_judged_);
        const std::size_t wanted =
            old_.size < sizeof old_bytes_ ? static_cast<std::size_t>(old_.size) : sizeof old_bytes_;
        if (!failure.failed() && (wanted > 0 || digest_judged_) &&
            (files_.read_contents(place_, old_.identity, keeper) != contents_read::whole ||
             keeper.size < wanted)) {
            failure = {file_problem::not_readable_to_keep, 0};
        }
        if (!failure.failed() && digest_judged_ && !same_digest(keeper.digest, judged_digest_)) {
            failure = {file_problem::changed_while_opened, 0};
        }
        if (failure.failed()) {
            files_.close(file_);
            file_ = no_native_file;
            route_ = route::closed;
            return failure;
        }
        now.attributes = old_.attributes;
        old_ = now;
        old_bytes_size_ = keeper.size;
    }
    written_ = old_;
    return {};
}

file_failure program_file::finish()
{
    file_failure failure = contents_.intact() ? file_failure{} : system_failure(EFBIG);
    if (!failure.failed()) {
        failure = route_ == route::replacing ? write_replacement() : write_where_it_is();
    }
    if (failure.failed()) {
        discard();
        return failure;
    }
    route_ = route::closed;
    files_.release_place(place_);
    return {};
}

program_file::taken_on program_file::take_on_old()
{
    bool owner_kept = written_.owner == old_.owner;
    bool group_kept = written_.group == old_.group;
    if (!owner_kept || !group_kept) {
        if (files_.set_owner(file_, &old_.owner, old_.group) == 0) {
            owner_kept = group_kept = true;
        } else if (!group_kept && files_.set_owner(file_, nullptr, old_.group) == 0) {
            group_kept = true;
        }
    }
    // A new file of another group would widen one group's rights and drop
    // another's.
    if (!group_kept) {
        return taken_on::not_all;
    }
    const bool with_attributes =
        old_.attributes != attribute_state::none || written_.attributes != attribute_state::none;
    if (with_attributes && !files_.copy_attributes(place_, file_, may_stay_behind)) {
        return taken_on::not_all;
    }
    // Last, after the last write, which would take the set-ID bits again.
    const unsigned int mode = mode_to_take_on(old_, owner_kept);
    if ((with_attributes || mode != written_.mode) && files_.set_mode(file_, mode) != 0) {
        return taken_on::not_all;
    }
    return taken_on::all;
}

file_failure program_file::write_replacement()
{
    int error = files_.write_at(file_, 0, contents_.bytes(), contents_.size());
    if (error == 0 && old_.kind == file_kind::regular && take_on_old() == taken_on::not_all) {
        // The new file cannot take on all that the old one had: the old one
        // is written in place instead, as careful editors do, so that no
        // right is widened or dropped.
        return write_in_place_instead();
    }
    const int closed = files_.close(file_);
    file_ = no_native_file;
    if (error == 0) {
        error = closed;
    }
    if (error != 0) {
        return system_failure(error);
    }
    const file_failure failure = put_replacement_in_place();
    if (!failure.failed()) {
        files_.hold_ending_signals(false);
        route_ = route::closed;
        return failure;
    }
    // Refused for the old file's sake before anything was swapped, or once
    // the swap is undone: the old file is still at its name to be written.
    if (old_.kind != file_kind::missing && temporary_is_ours_ &&
        replacement_refused_for_the_old_file(failure)) {
        return write_in_place_instead();
    }
    return failure;
}

file_failure program_file::write_in_place_instead()
{
    // A new file that could not be removed is named; the old one is
    // written all the same.
    discard_replacement();
    const file_failure failure = open_where_it_is(route::in_place);
    return failure.failed() ? failure : write_where_it_is();
}

file_failure program_file::put_replacement_in_place()
{
    // Only what was judged is replaced: nothing, where there was nothing.
    if (old_.kind == file_kind::missing) {
        return files_.put_where_nothing_is(place_, temporary_);
    }
    // The old file, the moment before: a chmod, a chgrp or an ACL given
    // meanwhile would be undone, and a rewrite lost.
    file_facts now{};
    const file_failure not_seen = files_.look_again(place_, now);
    if (not_seen.failed()) {
        return not_seen;
    }
    if (!unchanged_since_judged(old_, now) || !content_as_judged()) {
        return {file_problem::changed_while_written, 0};
    }
    // The replacement tells what it replaced: the two names are swapped in
    // one step, and what came out under the temporary name must be the file
    // judged, by its number and its birth time, or held open so that no
    // other can have its number. A file that another program renamed over
    // the output in between goes back to its name.
    const int exchanged = files_.exchange_with_output(place_, temporary_);
    if (cannot_exchange(exchanged)) {
        return rename_after_a_look();
    }
    if (exchanged != 0) {
        return system_failure(exchanged);
    }
    exchanged_ = true;
    const removal removed = files_.remove_if_still(place_, temporary_, old_);
    switch (removed.what) {
    case removal::outcome::removed:
    case removal::outcome::gone:
        return {};
    case removal::outcome::not_removed:
        // The new program is in place, and the old one is kept: named.
        leave(left_file::old_output, removed.error);
        return {};
    case removal::outcome::another_file:
        return exchange_back({file_problem::changed_while_written, 0});
    case removal::outcome::not_looked_at:
        break;
    }
    // What came out cannot be told: it goes back.
    return exchange_back(system_failure(removed.error));
}

// Where the file system has no exchange, the look at the name and the
// rename are two steps: a file renamed over the output between them is
// replaced.
file_failure program_file::rename_after_a_look()
{
    file_facts there{};
    const int error = files_.look_beside(place_, nullptr, there);
    if (error == ENOENT || (error == 0 && !same_identity(there.identity, old_.identity))) {
        return {file_problem::changed_while_written, 0};
    }
    if (error != 0) {
        return system_failure(error);
    }
    const int renamed = files_.rename_over_output(place_, temporary_);
    if (renamed == ENOENT) {
        return {file_problem::changed_while_written, 0};
    }
    return renamed == 0 ? file_failure{} : system_failure(renamed);
}

file_failure program_file::exchange_back(const file_failure& why)
{
    const int error = files_.exchange_with_output(place_, temporary_);
    if (error == 0) {
        return why;
    }
    // The new program stays at the output's name, and what stood there
    // stays under the temporary name: it is not removed, but named.
    temporary_is_ours_ = false;
    leave(left_file::displaced, error);
    return system_failure(error);
}

void program_file::leave(left_file what, int error)
{
    left_.what = what;
    left_.system_error = error;
    const char* name = temporary_ + place_.last_component;
    const std::size_t length = std::strlen(name);
    const std::size_t kept = length < sizeof left_.name ? length : sizeof left_.name - 1;
    std::memcpy(left_.name, name, kept);
    left_.name[kept] = '\0';
}

file_failure program_file::write_where_it_is()
{
    const std::size_t size = contents_.size();
    const bool in_place = route_ == route::in_place;
    int error = 0;
    output_left after = output_left::as_it_was;
    // A device or a pipe may wait for its reader for good: an interrupt
    // still ends the run. An ordinary file is held from its first change to
    // its close, so that no signal leaves it part new, part old.
    if (in_place) {
        files_.hold_ending_signals(true);
    }
    if (!in_place) {
        error = files_.write_at(file_, 0, contents_.bytes(), size);
    } else {
        // The space is reserved first: a disk too full for the new file
        // changes nothing. Where the file system reserves none, the old bytes
        // kept are what a failed write is undone with.
        error = files_.reserve_length(file_, old_.size, size);
        if (error == EOPNOTSUPP) {
            error = 0;
        }
        if (error == 0) {
            written_into_ = true;
            error = files_.write_at(file_, 0, contents_.bytes(), size);
        }
        // Flushed before the close, so that a failure the close would report
        // (a network file system's, a disk's) shows while the old bytes can
        // still be put back; and before the cut, which loses the old bytes
        // past the new end. A file no shorter needs no cut.
        if (error == 0) {
            error = files_.flush(file_);
        }
        if (error == 0 && size < old_.size) {
            error = files_.cut_to_length(file_, size);
        }
        if (error != 0) {
            after = put_back_old_bytes();
        } else {
            written_into_ = false;
            if (gives_back_set_id_bits(old_, files_.runner())) {
                files_.set_mode(file_, old_.mode);
            }
        }
    }
    const int closed = files_.close(file_);
    file_ = no_native_file;
    route_ = route::closed;
    files_.hold_ending_signals(false);
    if (error == 0 && closed != 0) {
        error = closed;
        // Too late to put anything back: what the file holds is said.
        if (in_place) {
            after = output_left::new_program;
        }
    }
    file_failure failure = error == 0 ? file_failure{} : system_failure(error);
    failure.after = after;
    return failure;
}

output_left program_file::put_back_old_bytes()
{
    if (!written_into_) {
        return output_left::as_it_was;
    }
    written_into_ = false;
    if (files_.write_at(file_, 0, old_bytes_, old_bytes_size_) != 0) {
        return output_left::part_new;
    }
    // The old bytes cover all that was written up to the old end; only a
    // longer program can have made the file longer.
    if (contents_.size() <= old_.size || files_.cut_to_length(file_, old_.size) == 0) {
        return output_left::as_it_was;
    }
    unsigned long long length = 0;
    return files_.length_of(file_, length) == 0 && length == old_.size ? output_left::as_it_was
                                                                       : output_left::old_not_cut_back;
}

// The new file removed from beside the output while it is still there; a
// name that cannot even be looked at goes by name, the name made for it
// alone.
void program_file::remove_new_file()
{
    const removal removed = files_.remove_if_still(place_, temporary_, written_);
    if (removed.what == removal::outcome::not_removed) {
        leave(left_file::new_file, removed.error);
    }
    if (removed.what == removal::outcome::not_looked_at) {
        const int error = files_.remove_beside(place_, temporary_);
        if (error != 0 && error != ENOENT) {
            leave(left_file::new_file, error);
        }
    }
    // Another file came to the output between the exchange and the exchange
    // back (another run's, among runs at once): the one the exchange back
    // took from there stays, and is named.
    if (removed.what == removal::outcome::another_file && exchanged_) {
        leave(left_file::displaced, 0);
    }
}

void program_file::discard_replacement()
{
    if (file_ != no_native_file) {
        files_.close(file_);
        file_ = no_native_file;
    }
    if (temporary_is_ours_) {
        remove_new_file();
    }
    files_.hold_ending_signals(false);
    route_ = route::closed;
}

void program_file::discard()
{
    if (route_ == route::replacing) {
        discard_replacement();
    }
    if (file_ != no_native_file) {
        // What a broken-off write left in a file written in place is undone.
        if (route_ == route::in_place) {
            put_back_old_bytes();
        }
        files_.close(file_);
        file_ = no_native_file;
    }
    route_ = route::closed;
    files_.release_place(place_);
}
