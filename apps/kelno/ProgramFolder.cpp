#include "ProgramFolder.h"

#include <system_error>

platform::Result<std::filesystem::path> ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return platform::Fail("/proc/self/exe: " + ec.message());
    return program.parent_path();
}
