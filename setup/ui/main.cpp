/*
 * Hands the command line to runSetup and returns its exit code.
 */
#include "setup/ui/setupprogram.h"

int main(int argc, char** argv)
{
    return velmora::runSetup(argc, argv);
}
