// The GL drivers (Mesa and the LLVM it compiles shaders with) keep blocks for
// the life of the process. They are built without frame pointers and are
// unloaded at exit, so LeakSanitizer's stacks for those blocks name no library
// and cannot be told apart from ours by a suppression. This test program
// therefore runs with the address checks on and the leak report off; the
// engine's own code is leak-checked by the other test programs.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
