// What the tool decides about its files, the same on every platform: which
// output is refused, which is replaced and which is written in place, and
// what a temporary file is called. file_system.h carries the decisions out.
#include "file_access.h"

#include "convert/output_path_check.h"
#include "convert/program_writer.h"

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
    constexpr std::size_t room = name_limit - 1 - tag_length - unique_length;
    const std::size_t folder_length = place.last_component;
    std::size_t kept = std::strlen(place.name + folder_length);
    kept = kept < room ? kept : room;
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
bool holds_input(const file_place& place, const file_facts& facts, const content_digest& input)
{
    if (input.size == 0 || facts.size != input.size) {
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
    switch (read_contents(place, facts.identity, reader)) {
    case contents_read::whole:
        return same_digest(reader.contents, input);
    case contents_read::not_opened:
        return false;
    case contents_read::cut_short:
        break;
    }
    // A file that cannot be read to its end cannot be told from the input.
    return true;
}

// Whether a file begins as every calculator file does: most likely the
// tool's own earlier output under a name that does not show it.
bool starts_as_program_file(const file_place& place, const file_facts& facts)
{
    class head_reader final : public contents_reader {
    public:
        bool take(const unsigned char* bytes, std::size_t count) override
        {
            const std::size_t wanted = program_file_signature_length - length;
            const std::size_t taken = count < wanted ? count : wanted;
            std::memcpy(head + length, bytes, taken);
            length += taken;
            return length < program_file_signature_length;
        }
        unsigned char head[program_file_signature_length]{};
        std::size_t length = 0;
    } reader;
    // A file that cannot be read cannot be told from one that is no
    // program: it is not replaced either.
    return read_contents(place, facts.identity, reader) == contents_read::whole &&
           reader.length == program_file_signature_length &&
           std::memcmp(reader.head, program_file_signature, program_file_signature_length) == 0;
}

// An object file, a source or anything else the user keeps, named as the
// output by a slip such as vez3k *.obj, is not replaced. What may be is a
// file named NAME.8xp, an earlier program file under another name, an empty
// file, and anything that is no ordinary file.
bool keeps_something_else(const char* path, const file_place& place, const file_facts& facts)
{
    return facts.kind == file_kind::regular && facts.size > 0 && !has_program_file_ending(path) &&
           !starts_as_program_file(place, facts);
}

file_failure refusal(const char* path, const file_place& place, const file_facts& facts,
                     const object_file& input, const content_digest& input_contents)
{
    if (facts.kind == file_kind::missing) {
        return {};
    }
    if (same_identity(facts.identity, input.identity) ||
        (facts.kind == file_kind::regular && holds_input(place, facts, input_contents))) {
        return {file_problem::is_the_input, 0};
    }
    if (facts.own_stream != file_problem::none) {
        return {facts.own_stream, 0};
    }
    if (facts.kind == file_kind::directory) {
        return system_failure(EISDIR);
    }
    if (keeps_something_else(path, place, facts)) {
        return {file_problem::not_a_calculator_file, 0};
    }
    return {};
}

// The one failure to make a new file beside the output after which the
// output is written in place: a folder that takes no new file.
bool folder_takes_no_new_file(const file_failure& failure)
{
    const int error = failure.system_error;
    return failure.cause == file_problem::system_error &&
           (error == EACCES || error == EPERM || error == EROFS);
}

}  // namespace

object_file::~object_file()
{
    close_object_file(*this);
}

file_failure open_object_file(const char* path, object_file& file)
{
    file_kind kind = file_kind::missing;
    const file_failure failure = open_for_reading(path, file.file, kind, file.identity);
    if (failure.failed()) {
        return failure;
    }
    if (kind == file_kind::directory) {
        close_object_file(file);
        return system_failure(EISDIR);
    }
    return {};
}

void close_object_file(object_file& file)
{
    if (file.file != no_native_file) {
        close_file(file.file);
        file.file = no_native_file;
    }
}

bool program_file::held_bytes::put_bytes(const unsigned char* bytes, std::size_t count)
{
    if (count > sizeof bytes_ - size_) {
        intact_ = false;
    }
    if (!intact_) {
        return false;
    }
    std::memcpy(bytes_ + size_, bytes, count);
    size_ += count;
    return true;
}

file_failure program_file::open(const char* path, const object_file& input,
                                const content_digest& input_contents)
{
    get_ready_to_write();
    file_failure failure = find_output(path, place_, old_);
    if (!failure.failed()) {
        failure = refusal(path, place_, old_, input, input_contents);
    }
    if (!failure.failed()) {
        failure = choose_route();
    }
    if (failure.failed()) {
        release_place(place_);
    }
    return failure;
}

file_failure program_file::choose_route()
{
    switch (old_.kind) {
    case file_kind::missing:
        return open_replacement(nullptr);
    case file_kind::other:
        // Devices, pipes and sockets are written as they are, and never removed.
        return open_where_it_is(route::device);
    case file_kind::directory:
    case file_kind::regular:
        break;
    }
    // A read-only output stays refused, even where its folder would take a
    // new file in its place.
    if (old_.not_writable != 0) {
        return system_failure(old_.not_writable);
    }
    // Other hard links keep sharing the file only when it is written in
    // place; a file that only following the path leads to has no folder to
    // put a new file in.
    if (old_.link_count > 1 || place_.only_by_following) {
        return open_where_it_is(route::in_place);
    }
    // Attributes that cannot even be read could not be copied either.
    old_.attributes = attributes_of(place_);
    if (old_.attributes == attribute_state::unknown) {
        return open_where_it_is(route::in_place);
    }
    const file_failure failure = open_replacement(&old_);
    if (folder_takes_no_new_file(failure)) {
        return open_where_it_is(route::in_place);
    }
    // No room, no inode, a name too long, names exhausted, no memory: the
    // old output stays as it was, and nothing is left beside it.
    return failure;
}

file_failure program_file::open_replacement(const file_facts* old)
{
    unsigned long long seed = temporary_name_seed();
    for (int attempt = 0; attempt < temporary_name_attempts; ++attempt) {
        if (!next_temporary_name(place_, seed, temporary_)) {
            return system_failure(ENAMETOOLONG);
        }
        const file_failure failure = create_beside(place_, temporary_, old, file_, written_);
        if (!failure.failed()) {
            route_ = route::replacing;
            return {};
        }
        if (failure.cause != file_problem::system_error || failure.system_error != EEXIST) {
            return failure;
        }
    }
    // Every name tried was taken.
    return system_failure(EEXIST);
}

file_failure program_file::open_where_it_is(route chosen)
{
    const file_failure failure = open_in_place(place_, old_, file_);
    if (!failure.failed()) {
        route_ = chosen;
        written_ = old_;
        written_into_ = false;
    }
    return failure;
}

int program_file::finish()
{
    int error = contents_.intact() ? 0 : EFBIG;
    if (error == 0) {
        error = route_ == route::replacing ? write_replacement() : write_where_it_is();
    }
    if (error != 0) {
        discard();
        return error;
    }
    route_ = route::closed;
    release_place(place_);
    return 0;
}

int program_file::write_replacement()
{
    int error = write_whole(file_, contents_.bytes(), contents_.size());
    if (error == 0 && old_.kind == file_kind::regular && !take_on(place_, old_, written_, file_)) {
        // The new file cannot take on all that the old one had: the old one
        // is written in place instead, as careful editors do, so that no
        // right is widened or dropped.
        discard_replacement();
        const file_failure failure = open_where_it_is(route::in_place);
        if (failure.failed()) {
            return failure.cause == file_problem::system_error ? failure.system_error : EACCES;
        }
        return write_where_it_is();
    }
    const int closed = close_file(file_);
    file_ = no_native_file;
    if (error == 0) {
        error = closed;
    }
    return error == 0 ? put_in_place(place_, temporary_) : error;
}

int program_file::write_where_it_is()
{
    const bool ordinary = route_ == route::in_place;
    const std::size_t size = contents_.size();
    // The room is reserved first: a disk too full for the new file changes
    // nothing, and the other names of a hard-linked file keep the old one.
    int error = ordinary ? reserve_length(file_, old_.size, size) : 0;
    if (error == 0) {
        written_into_ = true;
        error = write_whole(file_, contents_.bytes(), size);
    }
    if (error == 0 && ordinary) {
        error = cut_to_length(file_, size);
    }
    if (error == 0 && ordinary) {
        restore_after_write(file_, old_);
    }
    const int closed = close_file(file_);
    file_ = no_native_file;
    return error == 0 ? closed : error;
}

void program_file::discard_replacement()
{
    if (file_ != no_native_file) {
        close_file(file_);
        file_ = no_native_file;
    }
    remove_if_still(place_, temporary_, written_.identity);
    route_ = route::closed;
}

void program_file::discard()
{
    if (route_ == route::replacing) {
        discard_replacement();
    }
    if (file_ != no_native_file) {
        close_file(file_);
        file_ = no_native_file;
    }
    // What a broken-off write left in an ordinary file goes with it.
    if (route_ == route::in_place && written_into_) {
        remove_if_still(place_, nullptr, written_.identity);
    }
    route_ = route::closed;
    release_place(place_);
}
