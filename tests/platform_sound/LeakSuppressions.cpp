// The checked build's leak checker is told of one leak that is not ours:
// SDL's sound-server backend asks the server about an output that appears
// (our recorder's stream makes one appear) and never releases that request,
// 88 bytes. The server's client library keeps no frame pointers, so the
// allocations are traced the slow way to see who asked; nothing else from
// that library is excused.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:pa_context_get_sink_info_by_index\n"; }
