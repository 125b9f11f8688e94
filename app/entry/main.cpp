/*
 * Passes the arguments to run_cli and returns its exit status.
 */
#include "app/entry/cli.hpp"

int main(int argc, char** argv) {
    return gymfloor::run_cli(argc, argv);
}
