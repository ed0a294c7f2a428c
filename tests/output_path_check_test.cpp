/*
 * Checks that a path is taken by a final .8xp alone, dot included, in any letter case, with
 * nothing after it.
 */
#include "convert/output_path_check.h"

#include <gtest/gtest.h>

namespace {

TEST(output_path_check, takes_the_program_file_ending_in_any_case)
{
    for (const char* path : {"out.8xp", "OUT.8XP", "dir/Out.8xP", ".8xp"}) {
        EXPECT_TRUE(has_program_file_ending(path)) << path;
    }
    for (const char* path : {"out.bin", "out", "out.8xp.bak", "out.8x", "8xp", "out_8xp", ""}) {
        EXPECT_FALSE(has_program_file_ending(path)) << path;
    }
}

}  // namespace
