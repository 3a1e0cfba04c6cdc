/*
 * Runs the record editor through the shared launcher and returns its exit code.
 */
#include "recedit/recedit.h"

int main(int argc, char** argv) { return launch::Main(recedit::Program(), argc, argv); }
