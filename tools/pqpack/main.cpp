/*
 * Passes the arguments after the program name to runCli and returns its result as the exit status.
 */
#include <string>
#include <vector>

#include "tools/pqpack/cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return pqpack::runCli(args);
}
