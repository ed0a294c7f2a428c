#include "run_converter.h"
#include "standard_streams.h"

int main(int argc, char** argv)
{
    hold_standard_streams();
    return run_converter(argc, argv);
}
