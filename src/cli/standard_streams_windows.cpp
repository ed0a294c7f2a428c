#include "standard_streams.h"

// The C runtime keeps descriptors 0, 1 and 2 for the standard streams even
// when the process was started without them, so a file opened later never
// takes their place: there is nothing to hold.
void hold_standard_streams() {}

void hold_standard_input() {}
