// The cases of a parameterised test, each with a label: the label names the
// test and stands for the case in GoogleTest's messages, in place of the
// case's bytes.
#ifndef VEZ3K_TESTS_LABELLED_CASE_H
#define VEZ3K_TESTS_LABELLED_CASE_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// A table's own case type derives from this, so that its label comes first:
// {"label", ...}.
struct labelled_case {
    std::string label;
};

// GoogleTest prints a case through this.
inline std::ostream& operator<<(std::ostream& out, const labelled_case& c)
{
    return out << c.label;
}

// Names each test of INSTANTIATE_TEST_SUITE_P by its case's label.
struct named_by_label {
    template <typename labelled>
    std::string operator()(const testing::TestParamInfo<labelled>& info) const
    {
        return info.param.label;
    }
};

#endif
