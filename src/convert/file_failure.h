// Why a file could not be used: the system's own error, or a reason of the
// tool's. A front end gives it with the run's failure; the run names the
// file and words the reason on the line after its failure message.
#ifndef VEZ3K_CONVERT_FILE_FAILURE_H
#define VEZ3K_CONVERT_FILE_FAILURE_H

enum class file_problem : unsigned char {
    none,
    system_error,  // system_error holds the errno value
    is_the_input,
    is_standard_output,
    is_standard_error,
    dangling_link,
    changed_while_opened,
    // An existing output that holds something else than a program file,
    // under a name that does not say it is one.
    not_a_calculator_file,
    // For machine code: an existing calculator file, which the code would
    // replace, and an existing file of another kind under a name that does
    // not say it holds machine code.
    is_a_calculator_file,
    not_named_as_machine_code,
    // A disk or a partition: a slip of a letter away from a user's data.
    is_a_block_device,
    // Something else came to the output's name while the new file was
    // written, or the file there was changed for another.
    changed_while_written,
    // A file written in place whose old bytes cannot be read, to be put back
    // should the write fail.
    not_readable_to_keep,
    // A symbolic link that leads to an ordinary file only when followed, by
    // no name that can be looked at: into /proc to a file since removed, or
    // re-pointed while it was followed.
    link_not_followed,
};

// What a file written in place holds after a failure, where its old bytes
// did not all come back.
enum class output_left : unsigned char {
    as_it_was,
    // Written and flushed whole, and then its closing failed.
    new_program,
    // Its old bytes are back, but what the new program added after them
    // could not be cut off.
    old_not_cut_back,
    // Its old bytes could not be written back.
    part_new,
};

struct file_failure {
    file_problem cause = file_problem::none;
    int system_error = 0;  // an errno value, for system_error
    output_left after = output_left::as_it_was;

    bool failed() const { return cause != file_problem::none; }
};

inline file_failure system_failure(int error)
{
    return {file_problem::system_error, error};
}

// The reason as the line shows it; null for none.
const char* describe_file_failure(const file_failure& failure);
// What the output holds, as the line shows it after the reason; null when
// it is as it was.
const char* describe_output_left(output_left after);

// A file the run left beside the output because it could not be removed or
// put back, and which the run's lines name.
enum class left_file : unsigned char {
    none,
    // The old output, after the new program took its place.
    old_output,
    // A file that stood at the output's name, which the exchange took from
    // there and could not put back: the exchange back failed, or another
    // file had come to the name meanwhile.
    displaced,
    // The new file, which could not be removed after the run failed or
    // went another way.
    new_file,
};

// The longest name in a folder, with its terminating zero.
constexpr unsigned left_name_capacity = 256;

struct file_left_beside {
    left_file what = left_file::none;
    int system_error = 0;           // why it is there, where the system said; 0 otherwise
    char name[left_name_capacity];  // its name in the folder of the file replaced
};

#endif
