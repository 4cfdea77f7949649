#include "save/GorvaSaveData.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Utf8.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/DataDirectory.h"
#include "platform/files/FileBytes.h"
#include "platform/files/FileLock.h"
#include "formats/SaveFile.h"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <unistd.h>

namespace ZRM {

using kelno::formats::ReadSaveFile;
using kelno::formats::SaveFileContents;
using kelno::formats::WriteSaveFile;

using platform::Log;

// Set by the first store's OnCreate and cleared by that store's OnDestroy; a duplicate store
// leaves it alone.
platform::Ref<GorvaSaveData> GorvaSaveData::s_instance;
// Belongs to the class rather than to a store, so loads, resets and a change of live store leave
// the prefix as it was.
std::optional<std::string> GorvaSaveData::s_saveDataPrefix;

namespace {

// Walks the list in order and returns the first match. Cells may be const, in which case the
// returned pointer is const too. The pointer aims into the list's vector, so an Add or RemoveAt on
// that list can invalidate it.
template <class Cells>
auto* FindCell(Cells& cells, std::string_view fullId) {
    for (auto& cell : cells)
        if (cell.Id == fullId) return &cell;
    // The cast gives both returns the same pointer type, which the deduced return type requires; a
    // bare nullptr would not compile.
    return static_cast<decltype(&*cells.begin())>(nullptr);
}

// The filter is compared with stored ids, which already carry their prefix, and no prefix is added
// to the filter. With prefix "P1_", an exact filter "Gold" does not match the cell "P1_Gold",
// while a contains filter does.
template <class T>
void RemoveMatching(CellList<T>& cells, const std::string& nameContains, bool exact) {
    // Removal keeps the walk at the same position, so neighbours that both match both go.
    for (int32_t i = 0; i < cells.Count();) {
        const std::string& id = cells[i].Id;
        bool match = exact ? id == nameContains : id.find(nameContains) != std::string::npos;
        if (!match) {
            ++i;
            continue;
        }
        // Logged before the removal because id refers into the list: once the erase has shifted
        // the later cells down, it would name the next cell or none.
        Log::Info("Removing? {}", id);
        cells.RemoveAt(i);
    }
}

// Fixed-width fields from year down to second make the names sort by time, and there are no colons
// to trouble a file name. The text takes 16 characters plus the terminator, well within the
// buffer.
std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &parts);
    return text.data();
}

// The first `maxBytes` of `from` into a new file `to`.
bool CopyFilePrefix(const std::filesystem::path& from, const std::filesystem::path& to, uint64_t maxBytes,
                    std::string& error) {
    platform::Result<int> opened = platform::OpenRegularFile(from);
    if (!opened) {
        error = opened.Code() == std::errc::no_such_file_or_directory ? "it is gone" : opened.Error();
        return false;
    }
    const int descriptor = *opened;
    platform::AtomicFileWriter writer(to);
    platform::Result<void> step = writer.Open();
    bool ok = step.Ok();
    std::vector<uint8_t> chunk(64 * 1024);
    for (uint64_t done = 0; ok && done < maxBytes;) {
        ssize_t got =
            read(descriptor, chunk.data(), static_cast<size_t>(std::min<uint64_t>(chunk.size(), maxBytes - done)));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read it again";
            ok = false;
        }
        if (got <= 0) break;
        step = writer.Write(std::span(chunk).first(static_cast<size_t>(got)));
        ok = step.Ok();
        done += static_cast<uint64_t>(got);
    }
    close(descriptor);
    if (ok) step = writer.Commit();
    if (!step) error = step.Error();
    return ok && step.Ok();
}

// An earlier copy of the damaged file beside it with the same size and digest, or empty.
std::filesystem::path KeptCopyOf(const std::filesystem::path& path, uint64_t size, uint64_t hash) {
    const std::string prefix = path.filename().string() + ".damaged-";
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code failure;
    for (std::filesystem::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        if (it->path().filename().string().rfind(prefix, 0) != 0) continue;
        std::error_code entryFailure;
        if (!it->is_regular_file(entryFailure) || it->file_size(entryFailure) != size || entryFailure) continue;
        platform::Result<platform::FilePrefixDigest> copy = platform::HashFilePrefix(it->path(), size);
        if (copy && copy->Size == size && copy->Hash == hash) return it->path();
    }
    return {};
}

// Removes the cells `before` had and `now` has not from `onto`, then sets in
// `onto` every cell `now` added or changed: one store's changes, replayed on
// the file another program wrote meanwhile.
template <class T>
void ApplyChanges(const CellList<T>& before, const CellList<T>& now, CellList<T>& onto) {
    // Example: before is a=1, b=2; now is a=5, c=3; onto is a=1, b=9, d=4. The first loop removes
    // b, although the other program changed it, because this store deleted it. The second sets a
    // to 5 and adds c. The result is a=5, d=4, c=3.
    for (const T& cell : before) {
        if (FindCell(now, cell.Id)) continue;
        for (int32_t i = 0; i < onto.Count(); ++i)
            if (onto[i].Id == cell.Id) {
                onto.RemoveAt(i);
                break;
            }
    }
    for (const T& cell : now) {
        const T* old = FindCell(before, cell.Id);
        // A cell this store did not change is skipped, so the other program's new value for it, or
        // its removal, stands.
        if (old && old->Value == cell.Value) continue;
        if (T* there = FindCell(onto, cell.Id))
            there->Value = cell.Value;
        else
            onto.Add(cell);
    }
}

}  // namespace

// Front operations ------------------------------------------------------------

GorvaSaveData* GorvaSaveData::Live(std::string_view operation) {
    GorvaSaveData* store = s_instance.Get();
    if (!store) Log::Error("GorvaSaveData.{}: there is no live save store", operation);
    return store;
}

int32_t GorvaSaveData::GetIntValue(std::string_view id, int32_t defaultValue) {
    GorvaSaveData* store = Live("GetIntValue");
    return store ? store->GetIntValueInternal(id, defaultValue) : defaultValue;
}

void GorvaSaveData::SetIntValue(std::string_view id, int32_t value, bool save) {
    if (GorvaSaveData* store = Live("SetIntValue")) store->SetIntValueInternal(id, value, save);
}

void GorvaSaveData::AddIntValue(std::string_view id, int32_t value, bool save) {
    if (GorvaSaveData* store = Live("AddIntValue")) store->AddIntValueInternal(id, value, save);
}

// Without a live store the caller gets the same "" as for an unknown id; just the logged error
// tells the two apart.
std::optional<std::string> GorvaSaveData::GetStringValue(std::string_view id) {
    GorvaSaveData* store = Live("GetStringValue");
    return store ? store->GetStringValueInternal(id) : std::optional<std::string>("");
}

void GorvaSaveData::SetStringValue(std::string_view id, std::optional<std::string> value, bool save) {
    if (GorvaSaveData* store = Live("SetStringValue")) store->SetStringValueInternal(id, std::move(value), save);
}

void GorvaSaveData::SetTimeStamp(std::string_view id, const DateTime& stamp) {
    if (GorvaSaveData* store = Live("SetTimeStamp")) store->SetTimeStampInternal(id, stamp);
}

std::optional<DateTime> GorvaSaveData::GetTimeStamp(std::string_view id) {
    GorvaSaveData* store = Live("GetTimeStamp");
    return store ? store->GetTimeStampInternal(id) : std::nullopt;
}

void GorvaSaveData::Reset(const std::optional<std::string>& nameContains, bool exact) {
    if (GorvaSaveData* store = Live("Reset")) store->ResetInternal(nameContains, exact);
}

// False covers both a missing store and a failed write.
bool GorvaSaveData::Save() {
    GorvaSaveData* store = Live("Save");
    return store && store->SaveInternal();
}

void GorvaSaveData::Load() {
    if (GorvaSaveData* store = Live("Load")) store->LoadInternal();
}

// The store ----------------------------------------------------------------------

std::string GorvaSaveData::FullId(std::string_view id) {
    // The prefix is read at each call, so changing it switches the get, set and add operations to
    // other cells without renaming the stored ones: "Gold" is "P1_Gold" under "P1_" and "P2_Gold"
    // under "P2_".
    std::string full = s_saveDataPrefix.value_or("");
    full += id;
    return full;
}

bool GorvaSaveData::AcceptsText(std::string_view operation, std::string_view id,
                                const std::optional<std::string>& value) {
    // The id is tested with its prefix, since the joined text is what gets stored. An absent value
    // passes, because a text cell may hold none.
    const char* bad = !platform::IsValidUtf8(FullId(id))        ? "id"
                      : value && !platform::IsValidUtf8(*value) ? "text"
                                                                : nullptr;
    if (!bad) return true;
    Log::Error("GorvaSaveData.{}: the {} is not valid UTF-8 text; nothing is stored", operation, bad);
    return false;
}

int32_t GorvaSaveData::GetIntValueInternal(std::string_view id, int32_t defaultValue) const {
    const IntCell* cell = FindCell(m_intCells, FullId(id));
    return cell ? cell->Value : defaultValue;
}

// Overwriting an existing value leaves the list's modification count alone; adding a cell raises
// it. Both numbers go by the list's own rules, so cells should not be removed and added again to
// change a value.
void GorvaSaveData::SetIntValueInternal(std::string_view id, int32_t value, bool save) {
    if (!AcceptsText("SetIntValue", id, std::nullopt)) return;
    std::string fullId = FullId(id);
    if (IntCell* cell = FindCell(m_intCells, fullId))
        cell->Value = value;
    else
        m_intCells.Add({std::move(fullId), value});
    // The result is dropped: after a failed write the new value stays in memory and goes out with
    // the next save that succeeds.
    if (save) SaveInternal();
}

void GorvaSaveData::AddIntValueInternal(std::string_view id, int32_t value, bool save) {
    if (!AcceptsText("AddIntValue", id, std::nullopt)) return;
    std::string fullId = FullId(id);
    // Added as unsigned so that overflow wraps instead of being undefined: 2147483647 plus 1 gives
    // -2147483648. An unknown id starts at the added value, as if it had held 0.
    if (IntCell* cell = FindCell(m_intCells, fullId))
        cell->Value = static_cast<int32_t>(static_cast<uint32_t>(cell->Value) + static_cast<uint32_t>(value));
    else
        m_intCells.Add({std::move(fullId), value});
    if (save) SaveInternal();
}

std::optional<std::string> GorvaSaveData::GetStringValueInternal(std::string_view id) const {
    const StringCell* cell = FindCell(m_stringCells, FullId(id));
    return cell ? cell->Value : std::optional<std::string>("");
}

void GorvaSaveData::SetStringValueInternal(std::string_view id, std::optional<std::string> value, bool save) {
    if (!AcceptsText("SetStringValue", id, value)) return;
    std::string fullId = FullId(id);
    if (StringCell* cell = FindCell(m_stringCells, fullId))
        cell->Value = std::move(value);
    else
        m_stringCells.Add({std::move(fullId), std::move(value)});
    if (save) SaveInternal();
}

void GorvaSaveData::SetTimeStampInternal(std::string_view id, const DateTime& stamp) {
    if (!stamp.IsValid()) {
        Log::Error("GorvaSaveData.SetTimeStamp: {}-{}-{} {}:{}:{} is no valid date and time; nothing stored",
                   stamp.Year, stamp.Month, stamp.Day, stamp.Hour, stamp.Minute, stamp.Second);
        return;
    }
    // Checked once for all six, so a bad id cannot leave a stamp half stored.
    if (!AcceptsText("SetTimeStamp", id, std::nullopt)) return;
    // Left without the prefix, because SetIntValueInternal adds it; adding it here as well would
    // double it.
    std::string base(id);
    SetIntValueInternal(base + "Year", stamp.Year, false);
    SetIntValueInternal(base + "Month", stamp.Month, false);
    SetIntValueInternal(base + "Day", stamp.Day, false);
    SetIntValueInternal(base + "Hour", stamp.Hour, false);
    SetIntValueInternal(base + "Minute", stamp.Minute, false);
    // Only this last call saves, so the file is written once, with all six cells in place.
    SetIntValueInternal(base + "Second", stamp.Second, true);
}

// A year, month or day that was not stored reads as 0, which IsValid refuses, so an unknown stamp
// comes back absent. The values must stay in the field order of DateTime.
std::optional<DateTime> GorvaSaveData::GetTimeStampInternal(std::string_view id) const {
    std::string base(id);
    DateTime stamp{GetIntValueInternal(base + "Year", 0),   GetIntValueInternal(base + "Month", 0),
                   GetIntValueInternal(base + "Day", 0),    GetIntValueInternal(base + "Hour", 0),
                   GetIntValueInternal(base + "Minute", 0), GetIntValueInternal(base + "Second", 0)};
    if (!stamp.IsValid()) return std::nullopt;
    return stamp;
}

void GorvaSaveData::ResetInternal(const std::optional<std::string>& nameContains, bool exact) {
    if (!nameContains) {
        // Assigning fresh lists also takes capacity and modification count back to 0, which
        // removing the cells one by one would not.
        m_intCells = {};
        m_stringCells = {};
        // The save still merges first, so cells another program added since the last read come
        // back into the emptied lists.
        SaveInternal();
        return;
    }
    // These removals stay in memory. The next save finds them by comparing with the baseline and
    // repeats them on a file changed meanwhile.
    RemoveMatching(m_intCells, *nameContains, exact);
    RemoveMatching(m_stringCells, *nameContains, exact);
}

platform::Result<std::filesystem::path> GorvaSaveData::FilePath() const {
    if (!m_file.empty()) return m_file;
    platform::Result<std::filesystem::path> folder = platform::DataDirectory::Path();
    if (!folder) return folder;
    return *folder / c_fileName;
}

GorvaSaveData::FileIdentity GorvaSaveData::IdentityOf(const std::vector<uint8_t>& bytes) {
    return {bytes.size(), platform::HashBytes(bytes)};
}

// Moves the baseline for ApplyChanges: whatever differs from these copies later counts as this
// store's own change. Called too early, it would make unsaved changes look like old ones, and a
// merge would skip them.
void GorvaSaveData::RememberAsRead() {
    m_readIntCells = m_intCells;
    m_readStringCells = m_stringCells;
}

bool GorvaSaveData::SaveInternal() {
    platform::Result<void> written = WriteFile();
    if (!written) {
        Log::Error("{}", written.Error());
        return false;
    }
    return true;
}

platform::Result<void> GorvaSaveData::WriteFile() {
    platform::Result<std::filesystem::path> path = FilePath();
    if (!path) return platform::Fail(fmt::format("Could not write the save file: {}", path.Error()));
    auto refused = [&](const std::string& problem) {
        return platform::Fail(fmt::format("Could not write the save file \"{}\": {}", path->string(), problem));
    };
    // Held from the second read to the rename, so no other save can slip in between.
    platform::FileLock lock;
    if (platform::Result<void> locked = lock.Acquire(*path); !locked) return refused(locked.Error());
    platform::AtomicFileWriter::RemoveStaleTemporaries(*path);
    if (platform::Result<void> taken = TakeInChangesOnDisk(*path); !taken) return taken;
    std::vector<uint8_t> bytes = WriteSaveFile(m_intCells, m_stringCells);
    if (platform::Result<void> written = platform::AtomicFileWriter::Replace(*path, bytes); !written)
        return refused(written.Error());
    m_onDisk = IdentityOf(bytes);
    RememberAsRead();
    return {};
}

platform::Result<void> GorvaSaveData::TakeInChangesOnDisk(const std::filesystem::path& path) {
    platform::Result<std::vector<uint8_t>> read = platform::ReadFileBytes(path, c_maxFileBytes);
    if (!read) {
        if (read.Code() == std::errc::no_such_file_or_directory) return {};
        if (read.Code() == std::errc::file_too_large) {
            KeepDamagedFile(path, "it is larger than any save file");
            return {};
        }
        // Replacing what could not be read would lose every cell in it for good.
        return platform::Fail(fmt::format(
            "Could not write the save file \"{}\": it cannot be read ({}), so it is not replaced", path.string(),
            read.Error()));
    }
    const std::vector<uint8_t>& bytes = *read;
    if (m_onDisk && *m_onDisk == IdentityOf(bytes)) return {};
    SaveFileContents contents = ReadSaveFile(bytes);
    if (contents.Damaged()) {
        KeepDamagedFile(path, contents.Problem);
        return {};
    }
    CellList<IntCell> ints = contents.IntCells ? std::move(*contents.IntCells) : CellList<IntCell>();
    // A file of the first graph alone leaves the text cells as they were, as a load does.
    CellList<StringCell> strings = contents.StringCells ? std::move(*contents.StringCells) : m_readStringCells;
    ApplyChanges(m_readIntCells, m_intCells, ints);
    ApplyChanges(m_readStringCells, m_stringCells, strings);
    m_intCells = std::move(ints);
    m_stringCells = std::move(strings);
    Log::Info("The save file \"{}\" was written by another program since it was read; its cells are kept",
              path.string());
    return {};
}

void GorvaSaveData::LoadInternal() {
    m_damageNotice.clear();
    platform::Result<std::filesystem::path> path = FilePath();
    if (!path) {
        Log::Error("Could not read the save file: {}", path.Error());
        return;
    }
    SaveFileContents contents;
    m_onDisk.reset();
    platform::Result<std::vector<uint8_t>> read = platform::ReadFileBytes(*path, c_maxFileBytes);
    if (read) {
        contents = ReadSaveFile(*read);
        m_onDisk = IdentityOf(*read);
    } else if (read.Code() == std::errc::file_too_large) {
        contents.Problem = "it is larger than any save file";
    } else {
        // Nothing was read, so the lists stay; the file is left for a later try, and no save replaces it meanwhile.
        if (read.Code() != std::errc::no_such_file_or_directory)
            Log::Error("Could not read the save file \"{}\": {}", path->string(), read.Error());
        RememberAsRead();
        return;
    }
    if (contents.Damaged()) {
        KeepDamagedFile(*path, contents.Problem);
        m_intCells = {};
        m_stringCells = {};
    }
    if (contents.IntCells) m_intCells = std::move(*contents.IntCells);
    if (contents.StringCells) m_stringCells = std::move(*contents.StringCells);
    RememberAsRead();
}

std::string GorvaSaveData::DamageNotice() {
    return s_instance ? s_instance->m_damageNotice : std::string();
}

void GorvaSaveData::KeepDamagedFile(const std::filesystem::path& path, const std::string& problem) {
    // Kept before anything can write the save again, so no progress is lost for good.
    auto notice = [&](const std::string& copy) {
        m_damageNotice = fmt::format("The save file {} is damaged ({}); the scores that could be read are kept{}",
                                     path.filename().string(), problem,
                                     copy.empty() ? ", but no copy of it could be kept"
                                                  : fmt::format(", and the damaged file is kept as {}", copy));
    };
    platform::Result<platform::FilePrefixDigest> digest = platform::HashFilePrefix(path, c_maxFileBytes);
    if (!digest) {
        Log::Error("The save file \"{}\" is damaged ({}); no copy of it could be kept: {}", path.string(), problem,
                   digest.Code() == std::errc::no_such_file_or_directory ? "it is gone" : digest.Error());
        notice("");
        return;
    }
    const uint64_t size = digest->Size, hash = digest->Hash;
    std::string error;
    // Every start meets the same damaged file again until a save replaces it: one copy is enough.
    if (std::filesystem::path kept = KeptCopyOf(path, size, hash); !kept.empty()) {
        Log::Error("The save file \"{}\" is damaged ({}); a copy of it is already kept as \"{}\"", path.string(),
                   problem, kept.filename().string());
        notice(kept.filename().string());
        return;
    }
    std::string base = path.string() + ".damaged-" + UtcStamp();
    std::string copy = base;
    std::error_code ignored;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(copy, ignored)) && n < 1000; ++n)
        copy = base + "-" + std::to_string(n);
    const bool whole = size < c_maxFileBytes;
    if (CopyFilePrefix(path, copy, c_maxFileBytes, error)) {
        Log::Error("The save file \"{}\" is damaged ({}); {} kept as \"{}\"", path.string(), problem,
                   whole ? "it is" : fmt::format("its first {} bytes are", size),
                   std::filesystem::path(copy).filename().string());
        notice(std::filesystem::path(copy).filename().string());
    } else {
        Log::Error("The save file \"{}\" is damaged ({}); no copy of it could be kept: {}", path.string(), problem,
                   error);
        notice("");
    }
}

// Lifecycle --------------------------------------------------------------------

void GorvaSaveData::OnCreate() {
    m_intCells = {};
    if (!s_instance) {
        s_instance = this;
        // Writers killed before their rename leave their temporary files; a live writer's are kept.
        if (platform::Result<std::filesystem::path> path = FilePath())
            platform::AtomicFileWriter::RemoveStaleTemporaries(*path);
    } else {
        GetScene().DestroyAtEndOfFrame(Owner());
    }
    // A second store thus makes the live one read the file again.
    s_instance->LoadInternal();
}

void GorvaSaveData::OnDestroy() {
    // A duplicate store being destroyed must not clear the reference to the live one, hence the
    // comparison with this.
    if (!s_instance || s_instance.Get() == this) s_instance.Reset();
}

}  // namespace ZRM
