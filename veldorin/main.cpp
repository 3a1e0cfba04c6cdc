/*
 * Hands the command line to veldorin::Main and exits with its result.
 */
#include "veldorin/veldorin.h"

int main(int argc, char** argv) { return veldorin::Main(argc, argv); }
