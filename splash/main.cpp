#include "splash/splash.h"

int main(int argc, char** argv) { return launch::Main(splash::Program(), argc, argv); }
