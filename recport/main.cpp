/*
 * Hands every argument but the program's name to Run and exits with its result.
 */
#include "recport/recport.h"

int main(int argc, char** argv) { return recport::Run({argv + 1, argv + argc}); }
