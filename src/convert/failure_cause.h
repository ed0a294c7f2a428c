// Why a file could not be used: the system's own error, or a reason of the
// tool's. The run names the file and words the reason on the line after its
// failure message.
#ifndef VEZ3K_CONVERT_FAILURE_CAUSE_H
#define VEZ3K_CONVERT_FAILURE_CAUSE_H

enum class cause_kind : unsigned char {
    unknown,
    system_error,  // error_number holds the errno value
    is_the_input,
    is_standard_output,
    is_standard_error,
    dangling_link,
    changed_while_opened,
    not_a_calculator_file,
};

struct failure_cause {
    cause_kind kind = cause_kind::unknown;
    int error_number = 0;
};

inline failure_cause system_error_cause(int error_number)
{
    return {cause_kind::system_error, error_number};
}

// The reason as the line shows it, for a cause other than unknown.
const char* describe_cause(const failure_cause& cause);

#endif
