/*
 * Finds which warnings a run's facts give rise to, and whether there are any. Those about the name
 * and output need a run that writes a file, the input's are copied whatever the status, and the CE
 * sign needs a whole body.
 */
#include "run_warnings.h"

#include "output_path_check.h"

run_warnings find_run_warnings(const run_facts& facts)
{
    // Zeroed, so warnings skipped below stay unset.
    run_warnings found{};
    // A listing writes no file: its name and output are none.
    const bool writes_a_file = !facts.listing;
    if (writes_a_file &&
        (facts.status == run_status::written || facts.status == run_status::warnings_as_errors)) {
        found.name_entry_unended = facts.name->entry_unended;
        found.name_cut = facts.name->cut;
        found.name_problem = find_program_name_problem(facts.name->stored);
        found.output_without_ending = !has_program_file_ending(facts.output_path);
    }
    found.input = facts.input;
    // The body is in its last form only once the read succeeded.
    const bool program_whole =
        facts.status == run_status::written || facts.status == run_status::warnings_as_errors;
    if (program_whole && facts.body != nullptr) {
        found.ce_program = find_ce_program(*facts.body, facts.compiled, facts.input.loads_where_the_ce_runs);
    }
    return found;
}

bool holds_a_warning(const run_warnings& warnings)
{
    // Each new warning needs its test here too. loads_where_the_ce_runs has none, as it only feeds
    // find_ce_program.
    return warnings.name_entry_unended || warnings.name_cut ||
           warnings.name_problem.what != program_name_problem::kind::none || warnings.output_without_ending ||
           warnings.input.object_text.count > 0 || warnings.input.object_text_as_machine_code ||
           warnings.ce_program != ce_program_sign::none;
}
