#include "save/GorvaSaveData.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/DataDirectory.h"
#include "platform/files/FileBytes.h"
#include "save/SaveFile.h"

#include <array>
#include <ctime>
#include <fstream>

namespace ZRM {

using platform::Log;

platform::Ref<GorvaSaveData> GorvaSaveData::s_instance;
std::optional<std::string> GorvaSaveData::s_saveDataPrefix;

namespace {

template <class Cells>
auto* FindCell(Cells& cells, std::string_view fullId) {
    for (auto& cell : cells)
        if (cell.Id == fullId) return &cell;
    return static_cast<decltype(&*cells.begin())>(nullptr);
}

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
        Log::Info("Removing? {}", id);
        cells.RemoveAt(i);
    }
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &parts);
    return text.data();
}

bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        error = "cannot read it again";
        return false;
    }
    platform::AtomicFileWriter writer(to);
    if (!writer.Open(error)) return false;
    std::vector<uint8_t> chunk(64 * 1024);
    while (in) {
        in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
        auto got = static_cast<size_t>(in.gcount());
        if (got > 0 && !writer.Write(std::span(chunk).first(got), error)) return false;
    }
    if (in.bad()) {
        error = "cannot read it again";
        return false;
    }
    return writer.Commit(error);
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

bool GorvaSaveData::Save() {
    GorvaSaveData* store = Live("Save");
    return store && store->SaveInternal();
}

void GorvaSaveData::Load() {
    if (GorvaSaveData* store = Live("Load")) store->LoadInternal();
}

// The store ----------------------------------------------------------------------

std::string GorvaSaveData::FullId(std::string_view id) {
    std::string full = s_saveDataPrefix.value_or("");
    full += id;
    return full;
}

int32_t GorvaSaveData::GetIntValueInternal(std::string_view id, int32_t defaultValue) const {
    const IntCell* cell = FindCell(m_intCells, FullId(id));
    return cell ? cell->Value : defaultValue;
}

void GorvaSaveData::SetIntValueInternal(std::string_view id, int32_t value, bool save) {
    std::string fullId = FullId(id);
    if (IntCell* cell = FindCell(m_intCells, fullId))
        cell->Value = value;
    else
        m_intCells.Add({std::move(fullId), value});
    if (save) SaveInternal();
}

void GorvaSaveData::AddIntValueInternal(std::string_view id, int32_t value, bool save) {
    std::string fullId = FullId(id);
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
    std::string fullId = FullId(id);
    if (StringCell* cell = FindCell(m_stringCells, fullId))
        cell->Value = std::move(value);
    else
        m_stringCells.Add({std::move(fullId), std::move(value)});
    if (save) SaveInternal();
}

void GorvaSaveData::SetTimeStampInternal(std::string_view id, const DateTime& stamp) {
    if (!stamp.IsValid()) {
        Log::Error("GorvaSaveData.SetTimeStamp: {}-{}-{} {}:{}:{} is no valid date and time; nothing stored", stamp.Year,
                   stamp.Month, stamp.Day, stamp.Hour, stamp.Minute, stamp.Second);
        return;
    }
    std::string base(id);
    SetIntValueInternal(base + "Year", stamp.Year, false);
    SetIntValueInternal(base + "Month", stamp.Month, false);
    SetIntValueInternal(base + "Day", stamp.Day, false);
    SetIntValueInternal(base + "Hour", stamp.Hour, false);
    SetIntValueInternal(base + "Minute", stamp.Minute, false);
    SetIntValueInternal(base + "Second", stamp.Second, true);
}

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
        m_intCells = {};
        m_stringCells = {};
        SaveInternal();
        return;
    }
    RemoveMatching(m_intCells, *nameContains, exact);
    RemoveMatching(m_stringCells, *nameContains, exact);
}

std::optional<std::filesystem::path> GorvaSaveData::FilePath(std::string& error) const {
    if (!m_file.empty()) return m_file;
    std::optional<std::filesystem::path> folder = platform::DataDirectory::Path(error);
    if (!folder) return std::nullopt;
    return *folder / c_fileName;
}

bool GorvaSaveData::SaveInternal() {
    std::string error;
    std::optional<std::filesystem::path> path = FilePath(error);
    if (!path) {
        Log::Error("Could not write the save file: {}", error);
        return false;
    }
    std::vector<uint8_t> bytes = WriteSaveFile(m_intCells, m_stringCells);
    if (!platform::AtomicFileWriter::Replace(*path, bytes, error)) {
        Log::Error("Could not write the save file \"{}\": {}", path->string(), error);
        return false;
    }
    return true;
}

void GorvaSaveData::LoadInternal() {
    std::string error;
    std::optional<std::filesystem::path> path = FilePath(error);
    if (!path) {
        Log::Error("Could not read the save file: {}", error);
        return;
    }
    std::vector<uint8_t> bytes;
    SaveFileContents contents;
    switch (platform::ReadFileBytes(*path, c_maxFileBytes, bytes, error)) {
        case platform::eFileRead::Missing: return;
        case platform::eFileRead::Failed:
            // Nothing was read, so the lists stay; the file is left for a later try.
            Log::Error("Could not read the save file \"{}\": {}", path->string(), error);
            return;
        case platform::eFileRead::TooLarge: contents.Problem = "it is larger than any save file"; break;
        case platform::eFileRead::Read: contents = ReadSaveFile(bytes); break;
    }
    if (contents.Damaged()) {
        KeepDamagedFile(*path, contents.Problem);
        m_intCells = {};
        m_stringCells = {};
    }
    if (contents.IntCells) m_intCells = std::move(*contents.IntCells);
    if (contents.StringCells) m_stringCells = std::move(*contents.StringCells);
}

void GorvaSaveData::KeepDamagedFile(const std::filesystem::path& path, const std::string& problem) {
    // Kept before anything can write the save again, so no progress is lost for good.
    std::string base = path.string() + ".damaged-" + UtcStamp();
    std::string copy = base;
    std::error_code ignored;
    for (int n = 2; std::filesystem::exists(copy, ignored) && n < 1000; ++n) copy = base + "-" + std::to_string(n);
    std::string error;
    if (CopyFile(path, copy, error))
        Log::Error("The save file \"{}\" is damaged ({}); it is kept as \"{}\"", path.string(), problem,
                   std::filesystem::path(copy).filename().string());
    else
        Log::Error("The save file \"{}\" is damaged ({}); no copy of it could be kept: {}", path.string(), problem, error);
}

// Lifecycle --------------------------------------------------------------------

void GorvaSaveData::OnCreate() {
    m_intCells = {};
    if (!s_instance)
        s_instance = this;
    else
        GetScene().DestroyAtEndOfFrame(Owner());
    // A second store thus makes the live one read the file again.
    s_instance->LoadInternal();
}

void GorvaSaveData::OnDestroy() {
    if (!s_instance || s_instance.Get() == this) s_instance.Reset();
}

}  // namespace ZRM
