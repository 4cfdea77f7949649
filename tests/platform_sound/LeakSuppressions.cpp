// The checked build's leak checker excuses what the sound server's client
// library and the message bus library keep at exit: SDL's sound-server
// backend never releases some requests it makes of the server (an output
// appearing, a bus connection on start), a few hundred bytes a run. Those
// libraries keep no frame pointers, so their allocations are known only by
// the library that made them; whatever our own code leaks is still caught.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpulse.so\nleak:libpulsecommon\nleak:libdbus-1.so\n";
}
