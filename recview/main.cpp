/*
 * Runs the record viewer: launch::Main gets its program table and the arguments.
 */
#include "recview/recview.h"

int main(int argc, char** argv) { return launch::Main(recview::Program(), argc, argv); }
