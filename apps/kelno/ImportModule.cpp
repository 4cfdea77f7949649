#include "ImportModule.h"
#include "ProgramFolder.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <system_error>

namespace kelno {
namespace {
namespace fs = std::filesystem;

constexpr const char* c_moduleFile = "kelno-import.so";

}  // namespace

platform::Result<const ImportModule*> OpenImportModule(const fs::path& file) {
    // Opened modules are never closed: the analyzer's libraries keep threads
    // and static state that must not outlive their code.
    static std::mutex s_lock;
    static std::map<fs::path, platform::Result<const ImportModule*>> s_opened;
    const std::lock_guard<std::mutex> hold(s_lock);
    if (auto known = s_opened.find(file); known != s_opened.end()) return known->second;
    platform::Result<const ImportModule*> opened = [&]() -> platform::Result<const ImportModule*> {
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            return platform::Fail("the song importer cannot be loaded: " + std::string(why ? why : file.string()));
        }
        using Entry = const ImportModule* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, c_importModuleEntry));
        if (!entry) {
            return platform::Fail(file.string() + ": not this kelno's song importer (no " +
                                  std::string(c_importModuleEntry) + ")");
        }
        return entry();
    }();
    s_opened.emplace(file, opened);
    return opened;
}

platform::Result<const ImportModule*> OpenImportModule() {
    const platform::Result<fs::path> folder = ProgramFolder();
    if (!folder) return platform::Fail("the song importer cannot be found: " + folder.Error());
    const fs::path beside = *folder / c_moduleFile;
    // KELNO_IMPORT_MODULE_FROM_BINDIR: the way from the installed programs'
    // folder to the module's, relative ("../lib/kelno"), set by the build.
    const fs::path installed = (*folder / KELNO_IMPORT_MODULE_FROM_BINDIR / c_moduleFile).lexically_normal();
    std::error_code ec;
    if (fs::exists(beside, ec)) return OpenImportModule(beside);
    if (fs::exists(installed, ec)) return OpenImportModule(installed);
    return platform::Fail("the song importer is not installed: neither " + beside.string() + " nor " +
                          installed.string() + " exists");
}

}  // namespace kelno
