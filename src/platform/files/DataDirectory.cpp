/*
 * Chooses the data folder from the environment, falling back to the user's home, then creates it
 * and checks that it is a directory before handing it out.
 */
#include "platform/files/DataDirectory.h"

#include <fmt/format.h>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

std::optional<std::filesystem::path> FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // Set but empty counts as unset, so the next choice is tried.
    if (!value || !*value) return std::nullopt;
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> HomeFolder() {
    if (auto home = FromEnvironment("HOME")) return home;
    // The user database answers when HOME is missing, as it can be for processes started without a
    // login shell.
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && *user->pw_dir)
        return std::filesystem::path(user->pw_dir);
    return std::nullopt;
}

}  // namespace

Result<std::filesystem::path> DataDirectory::Path() {
    // Taken as given, even when relative, unlike XDG_DATA_HOME.
    std::optional<std::filesystem::path> folder = FromEnvironment("KELNO_DATA_DIR");
    if (!folder) {
        // A relative XDG_DATA_HOME is to be ignored, as the base-directory convention says.
        if (auto xdg = FromEnvironment("XDG_DATA_HOME"); xdg && xdg->is_absolute())
            folder = *xdg / "kelno";
        else if (auto home = HomeFolder())
            folder = *home / ".local" / "share" / "kelno";
    }
    if (!folder) return Fail("no data directory: neither KELNO_DATA_DIR, XDG_DATA_HOME nor a home folder is known");
    // A folder that already exists is no error here.
    std::error_code failure;
    std::filesystem::create_directories(*folder, failure);
    if (failure || !std::filesystem::is_directory(*folder, failure))
        return Fail(fmt::format("cannot make the data directory \"{}\": {}", folder->string(),
                                failure ? failure.message() : "a file is in the way"));
    return *folder;
}

}  // namespace platform
