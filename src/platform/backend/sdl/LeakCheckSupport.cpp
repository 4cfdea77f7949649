#include "platform/backend/sdl/LeakCheckSupport.h"

#if defined(KELNO_LEAK_SUPPRESSIONS)
#include <dlfcn.h>
#include <link.h>
#endif

namespace platform {

#if defined(KELNO_LEAK_SUPPRESSIONS)

void KeepGraphicsDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // Only modules already loaded are touched (RTLD_NOLOAD): the call adds the mark, it loads nothing.
            if (info->dlpi_name && *info->dlpi_name)
                if (void* module = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(module);
            return 0;
        },
        nullptr);
}

}  // namespace platform

// LeakSanitizer asks for this at start-up; the text is the suppression file, put in at build time.
extern "C" const char* __lsan_default_suppressions() {
    return
#include KELNO_LEAK_SUPPRESSIONS
        ;
}

#else

void KeepGraphicsDriverLoaded() {}

}  // namespace platform

#endif
