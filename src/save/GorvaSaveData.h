#pragma once
// The save store: integer cells and text cells, kept in one file. One store
// is live at a time; the game reaches it through the static front
// operations, each of which forwards to the live store's ...Internal
// operation and, with no live store, logs an error and does nothing (or
// returns the default). Ids and texts that are not valid UTF-8 are refused
// with an error line: the file's readers take its texts as UTF-8.
//
// Other programs may write the same file (a second game, `kelno save`): a
// save takes the file's lock, reads the file again and, when someone else
// changed it since this store read it, keeps their cells and puts this
// store's own changes (sets, adds, removals) on top, so neither undoes the
// other. A file that cannot be read (no permission, not a regular file) is
// never replaced: the save is refused with an error line.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Result.h"
#include "save/CellList.h"
#include "save/DateTime.h"
#include "save/IntCell.h"
#include "save/StringCell.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // A failed write leaves the old file as it was: WriteFile says what
    // stopped it ("Could not write the save file ..."), SaveInternal logs that.
    bool SaveInternal();
    platform::Result<void> WriteFile();
    // A missing file leaves the lists as they are. A damaged one is kept
    // beside the save as "playerData.save.damaged-<UTC stamp>" (its first
    // c_maxFileBytes, and only once: a copy of the same size and digest
    // already there is enough), reported in one error line, and leaves in
    // each list the cells that could still be read (none of a graph after
    // the damage).
    void LoadInternal();

    // What to tell the player about the save file the live store last found
    // damaged (what was wrong, that what could be read is kept, and where the
    // damaged copy is); empty when it found none.
    static std::string DamageNotice();

    const CellList<IntCell>& IntCells() const { return m_intCells; }
    const CellList<StringCell>& StringCells() const { return m_stringCells; }
    // The file this store reads and writes, or why the data directory is unusable.
    platform::Result<std::filesystem::path> FilePath() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    friend class GorvaSaveDataTestAccess;

    // What this store last read from or wrote to the file, to tell whether someone else wrote it since.
    struct FileIdentity {
        uint64_t Size = 0;
        uint64_t Hash = 0;
        bool operator==(const FileIdentity&) const = default;
    };

    static GorvaSaveData* Live(std::string_view operation);
    static std::string FullId(std::string_view id);
    static bool AcceptsText(std::string_view operation, std::string_view id, const std::optional<std::string>& value);
    static FileIdentity IdentityOf(const std::vector<uint8_t>& bytes);
    void KeepDamagedFile(const std::filesystem::path& path, const std::string& problem);
    std::string m_damageNotice;
    // Fails when the file must not be replaced.
    platform::Result<void> TakeInChangesOnDisk(const std::filesystem::path& path);
    void RememberAsRead();

    static platform::Ref<GorvaSaveData> s_instance;
    static std::optional<std::string> s_saveDataPrefix;

    CellList<IntCell> m_intCells;
    CellList<StringCell> m_stringCells;
    // The lists as the file last gave them (or as this store last wrote
    // them): what differs from these is this store's own change.
    CellList<IntCell> m_readIntCells;
    CellList<StringCell> m_readStringCells;
    std::optional<FileIdentity> m_onDisk;  // absent: no file, or not read
    std::filesystem::path m_file;
};

}  // namespace ZRM
