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

struct file_failure {
    file_problem cause = file_problem::none;
    int system_error = 0;  // an errno value, for system_error

    bool failed() const { return cause != file_problem::none; }
};

inline file_failure system_failure(int error)
{
    return {file_problem::system_error, error};
}

// The reason as the line shows it; null for none.
const char* describe_file_failure(const file_failure& failure);

#endif
