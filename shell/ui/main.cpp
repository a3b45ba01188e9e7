/*
 * Runs the card manager and returns its result as exit code.
 */
#include "shell/ui/application.h"

int main(int argc, char** argv)
{
    return velmora::runCardManager(argc, argv);
}
