#pragma once
// The save store: integer cells and text cells, kept in one file. One store
// is live at a time; the game reaches it through the static front
// operations, each of which forwards to the live store's ...Internal
// operation and, with no live store, logs an error and does nothing (or
// returns the default).
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "save/CellList.h"
#include "save/DateTime.h"
#include "save/IntCell.h"
#include "save/StringCell.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ZRM {

class GorvaSaveData : public platform::Behaviour {
public:
    static constexpr std::string_view c_fileName = "playerData.save";
    // Far beyond any real save; a larger file is treated as damaged rather than read into memory.
    static constexpr uint64_t c_maxFileBytes = 64u << 20;

    // Without a file, the store uses "playerData.save" in the persistent data
    // directory, looked up at each load and save.
    explicit GorvaSaveData(std::filesystem::path file = {}) : m_file(std::move(file)) {}

    // The live store, or nullptr.
    static GorvaSaveData* Instance() { return s_instance.Get(); }
    // Put in front of every id handed to the get, set and add operations; absent counts as "".
    static const std::optional<std::string>& SaveDataPrefix() { return s_saveDataPrefix; }
    static void SetSaveDataPrefix(std::optional<std::string> prefix) { s_saveDataPrefix = std::move(prefix); }

    static int32_t GetIntValue(std::string_view id, int32_t defaultValue);
    static void SetIntValue(std::string_view id, int32_t value, bool save);
    static void AddIntValue(std::string_view id, int32_t value, bool save);
    // The text, absent when the cell holds none, "" when there is no cell.
    static std::optional<std::string> GetStringValue(std::string_view id);
    static void SetStringValue(std::string_view id, std::optional<std::string> value, bool save);
    static void SetTimeStamp(std::string_view id, const DateTime& stamp);
    // Absent when the six cells do not form a valid date and time (never stored, for one).
    static std::optional<DateTime> GetTimeStamp(std::string_view id);
    // Absent filter: everything. Otherwise the cells whose id contains the
    // filter (or equals it, when exact); the file is then not written.
    static void Reset(const std::optional<std::string>& nameContains, bool exact);
    // Whether the file was written.
    static bool Save();
    static void Load();

    int32_t GetIntValueInternal(std::string_view id, int32_t defaultValue) const;
    void SetIntValueInternal(std::string_view id, int32_t value, bool save);
    void AddIntValueInternal(std::string_view id, int32_t value, bool save);
    std::optional<std::string> GetStringValueInternal(std::string_view id) const;
    void SetStringValueInternal(std::string_view id, std::optional<std::string> value, bool save);
    void SetTimeStampInternal(std::string_view id, const DateTime& stamp);
    std::optional<DateTime> GetTimeStampInternal(std::string_view id) const;
    void ResetInternal(const std::optional<std::string>& nameContains, bool exact);
    // A failed write logs an error and leaves the old file as it was.
    bool SaveInternal();
    // A missing file leaves the lists as they are. A damaged one is kept
    // beside the save as "playerData.save.damaged-<UTC stamp>", reported in
    // one error line, and leaves the list of each graph that did not decode
    // whole empty.
    void LoadInternal();

    const CellList<IntCell>& IntCells() const { return m_intCells; }
    const CellList<StringCell>& StringCells() const { return m_stringCells; }
    // The file this store reads and writes; absent (with the reason) when the data directory is unusable.
    std::optional<std::filesystem::path> FilePath(std::string& error) const;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    friend class GorvaSaveDataTestAccess;

    static GorvaSaveData* Live(std::string_view operation);
    static std::string FullId(std::string_view id);
    void KeepDamagedFile(const std::filesystem::path& path, const std::string& problem);

    static platform::Ref<GorvaSaveData> s_instance;
    static std::optional<std::string> s_saveDataPrefix;

    CellList<IntCell> m_intCells;
    CellList<StringCell> m_stringCells;
    std::filesystem::path m_file;
};

}  // namespace ZRM
