/*
 * Gives the folder fixed at compile time, or null without one.
 */
#include "platform/assets/AssetsDirectory.h"

namespace platform {

const char* BuiltAssetsFolder() {
#ifdef KELNO_BUILT_ASSETS_DIR
    return KELNO_BUILT_ASSETS_DIR;
#else
    return nullptr;
#endif
}

}  // namespace platform
