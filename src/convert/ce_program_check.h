// Whether a program is one for the TI-84 Plus CE, which the TI-83 Plus and
// the TI-84 Plus cannot run: its code opens with the CE's token EF 7B, or it
// was placed where the CE loads its programs.
#ifndef VEZ3K_CONVERT_CE_PROGRAM_CHECK_H
#define VEZ3K_CONVERT_CE_PROGRAM_CHECK_H

#include "program.h"

#include <cstddef>

enum class ce_program_sign : unsigned char { none, ce_token, ce_load_address };

// compiled: the body is the machine code itself, not its digits.
// loads_where_the_ce_runs: the first data record loads at D1A881h.
ce_program_sign find_ce_program(const program_body& body, bool compiled, bool loads_where_the_ce_runs);

// One line that says what was found, that the TI-83 Plus and TI-84 Plus
// cannot run it, and which tools write CE programs.
void describe_ce_program(ce_program_sign sign, char* text, std::size_t capacity);

#endif
