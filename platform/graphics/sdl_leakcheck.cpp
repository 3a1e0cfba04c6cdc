// Built only into the sanitizer builds of what links the SDL window.
//
// D-Bus, which SDL reaches on a desktop, keeps what it allocates until the process ends;
// the leak check is told that this is not ours, and says nothing of it on the user's
// terminal.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
