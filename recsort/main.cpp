#include "recsort/recsort.h"

int main(int argc, char** argv) { return launch::Main(recsort::Program(), argc, argv); }
