/*
 * Passes the command line to runMain and returns its exit code.
 */
#include "platform/runner/main_loop.h"

int main(int argc, char** argv) { return bz::runMain(argc, argv); }
