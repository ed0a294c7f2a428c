// Which of the check's findings are reported, and in what order.
#include "object_text_check.h"

namespace {

// The lines after the end record and the missing end record besides the
// findings about records.
constexpr std::size_t most_text_faults = 2;

void add(object_text_findings& out, object_text_fault fault)
{
    out.found[out.count++] = object_text_finding{fault, 0, 0, 0, 0, 0, {}, 0};
}

// By line; at the same line, in the order found.
void sort_by_line(object_text_finding* found, std::size_t count)
{
    for (std::size_t i = 1; i < count; ++i) {
        const object_text_finding moved = found[i];
        std::size_t j = i;
        for (; j > 0 && found[j - 1].line > moved.line; --j) {
            found[j] = found[j - 1];
        }
        found[j] = moved;
    }
}

}  // namespace

// What spoils the whole text, each at its first line.
std::size_t object_text_check::list_text_faults(object_text_finding* found) const
{
    std::size_t count = 0;
    if (after_end_.first_line != 0) {
        found[count++] = object_text_finding{
            object_text_fault::after_end, after_end_.first_line, 0, 0, 0, after_end_.lines - 1, {}, 0};
    }
    // Only a check that saw the whole input can tell that the end record is missing; one that
    // stopped early stays silent about it.
    if (read_to_end_ && !end_record_seen_) {
        found[count++] =
            object_text_finding{object_text_fault::no_end_record, last_line_with_text_, 0, 0, 0, 0, {}, 0};
    }
    return count;
}

bool object_text_check::no_program(object_text_finding& why) const
{
    if (!finished_ || !read_to_end_) {
        return false;
    }
    // From here on why is overwritten even when the answer turns out false, so it means something
    // only after true.
    why = object_text_finding{object_text_fault::not_text, 0, 0, 0, 0, 0, {}, 0};
    if (not_text_.first_line != 0) {
        why.line = not_text_.first_line;
        why.column = not_text_.column;
        why.characters[0] = not_text_.character;
        why.character_count = 1;
    } else if (holds_nothing()) {
        why.fault = object_text_fault::empty;
    } else if (!any_record_) {
        why.fault = object_text_fault::no_records;
    } else if (!any_data_ && body_is_prefix_alone()) {
        why.fault = object_text_fault::no_data;
    } else {
        return false;
    }
    return true;
}

void object_text_check::report(object_text_findings& out, bool leave_out_no_program) const
{
    out.count = 0;
    // A byte that is not text outranks all other findings and is reported alone, even before the
    // check is finished, unlike in no_program.
    if (not_text_.first_line != 0) {
        if (leave_out_no_program) {
            return;
        }
        out.found[out.count++] = object_text_finding{object_text_fault::not_text,
                                                     not_text_.first_line,
                                                     not_text_.column,
                                                     0,
                                                     0,
                                                     0,
                                                     {not_text_.character},
                                                     1};
        return;
    }
    if (!finished_) {
        return;
    }
    if (read_to_end_ && (holds_nothing() || !any_record_)) {
        if (!leave_out_no_program) {
            add(out, holds_nothing() ? object_text_fault::empty : object_text_fault::no_records);
        }
        return;
    }

    // What spoils the whole text comes first at its line, then what spoils
    // that one record.
    object_text_finding found[line_warning_limit + most_text_faults];
    std::size_t count = list_text_faults(found);
    // Counts the record findings beyond those kept in records_ as well, so that the closing
    // finding can tell how many are left out.
    const unsigned long long total = record_finding_count_ + count;
    const std::size_t stored = record_finding_count_ < line_warning_limit
                                   ? static_cast<std::size_t>(record_finding_count_)
                                   : line_warning_limit;
    for (std::size_t i = 0; i < stored; ++i) {
        found[count++] = records_[i];
    }
    sort_by_line(found, count);

    // The cut comes after the sort, so text faults compete by line with record findings. With
    // line_warning_limit record findings and both text faults, the last two by line drop off and
    // the closing finding says 2.
    const std::size_t shown = count < line_warning_limit ? count : line_warning_limit;
    for (std::size_t i = 0; i < shown; ++i) {
        out.found[out.count++] = found[i];
    }
    if (total > shown) {
        add(out, object_text_fault::more_left_out);
        out.found[out.count - 1].value = total - shown;
    }
    // Added after the limit is applied, so it is never among those left out.
    if (read_to_end_ && !any_data_ && body_is_prefix_alone() && !leave_out_no_program) {
        add(out, object_text_fault::no_data);
    }
}
