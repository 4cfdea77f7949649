// `kelno save ...`: reads and changes the player's save file from the command
// line. The changes go through the save store's own operations, so the file
// they write is the one the game would write.
#include "Commands.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Utf8.h"
#include "platform/files/DataDirectory.h"
#include "platform/files/FileBytes.h"
#include "save/GorvaSaveData.h"
#include "formats/SaveFile.h"

#include <charconv>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

using ZRM::GorvaSaveData;

// One set of fields for all the save subcommands; each fills just those it declares options for.
struct SaveOptions {
    std::string File;  // empty: the user's save file
    std::string Id;
    std::string Value;
    // Unset means no filter was given, which is kept apart from an empty one.
    std::optional<std::string> Filter;
    bool Exact = false;
};

// Accepts a number only if it takes up the whole text. "-5" gives -5; "12x" stops before the end,
// "2147483648" is out of range, and an empty text or a leading plus sign or space is no match, so
// these give nullopt.
std::optional<int32_t> ParseInt32(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (failure != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Prints the reason itself when there is no data directory, so callers just return 1 on nullopt.
std::optional<std::filesystem::path> SavePath(const SaveOptions& options) {
    if (!options.File.empty()) return std::filesystem::path(options.File);
    platform::Result<std::filesystem::path> folder = platform::DataDirectory::Path();
    if (!folder) {
        std::cerr << "kelno save: " << folder.Error() << "\n";
        return std::nullopt;
    }
    return *folder / GorvaSaveData::c_fileName;
}

int RunDump(const SaveOptions& options) {
    std::optional<std::filesystem::path> path = SavePath(options);
    if (!path) return 1;
    platform::Result<std::vector<uint8_t>> bytes = platform::ReadFileBytes(*path, GorvaSaveData::c_maxFileBytes);
    if (!bytes) {
        if (bytes.Code() == std::errc::no_such_file_or_directory)
            std::cerr << "kelno save: there is no save file at " << *path << "\n";
        else
            std::cerr << "kelno save: cannot read " << *path << ": " << bytes.Error() << "\n";
        return 1;
    }
    kelno::formats::SaveFileContents contents = kelno::formats::ReadSaveFile(*bytes);
    std::cout << kelno::formats::DescribeSaveFile(contents);
    if (contents.Damaged()) {
        std::cerr << "kelno save: the file is damaged: " << contents.Problem << "\n";
        return 1;
    }
    return 0;
}

// Loads the store the way the game does, applies one change and saves.
template <class Change>
int RunChange(const SaveOptions& options, Change change) {
    std::optional<std::filesystem::path> path = SavePath(options);
    if (!path) return 1;
    // Declared outside the blocks because the result is needed after the scene and the log capture
    // are gone.
    bool saved = false;
    {
        // Encloses the scene's block, so lines logged while the scene is torn down are captured as
        // well. They are printed after that, errors to the error stream and the rest to standard
        // output.
        platform::ScopedLogCapture capture;
        {
            platform::Scene scene;
            // The store must exist before the change runs: the change and Save are static calls
            // that are handed no store.
            scene.CreateObject("Save data").AddComponent<GorvaSaveData>(*path);
            change();
            saved = GorvaSaveData::Save();
        }
        for (const auto& line : capture.Sink().Lines()) {
            if (line.Level == platform::eLogLevel::Error)
                std::cerr << "error: " << line.Text << "\n";
            else
                std::cout << line.Text << "\n";
        }
    }
    return saved ? 0 : 1;
}

// The save file's readers take its texts as UTF-8; other bytes would make the whole file unreadable to them.
const CLI::Validator c_utf8Text(
    [](const std::string& text) { return platform::IsValidUtf8(text) ? std::string() : "not valid UTF-8 text"; },
    "UTF-8");

// Returns the command it was given, so a subcommand can be created and given its --file option in
// one expression.
CLI::App* AddFileOption(CLI::App* command, SaveOptions& options) {
    command->add_option("--file", options.File, "The save file to use instead of the user's");
    return command;
}

}  // namespace

void AddSaveCommand(CLI::App& app, CommandRunner& runner) {
    // Shared by the subcommands and kept alive by their callbacks. As exactly one subcommand is
    // required, their common fields, such as Id, do not get in each other's way.
    auto options = std::make_shared<SaveOptions>();
    CLI::App* save = app.add_subcommand("save", "Show or change the saved progress (playerData.save)");
    save->require_subcommand(1);

    CLI::App* dump = AddFileOption(save->add_subcommand("dump", "Print every cell of the save file"), *options);
    dump->callback([options, &runner] { runner = [options] { return RunDump(*options); }; });

    CLI::App* setInt = AddFileOption(save->add_subcommand("set-int", "Set an integer cell and save"), *options);
    setInt->add_option("id", options->Id, "The cell's id")->required()->check(c_utf8Text);
    setInt->add_option("value", options->Value, "A 32-bit signed integer")
        ->required()
        ->check([](const std::string& text) {
            // An empty string tells the parser the value is valid; any other text is the error it
            // shows.
            return ParseInt32(text) ? std::string() : "not a 32-bit signed integer: " + text;
        });
    setInt->callback([options, &runner] {
        runner = [options] {
            // Parsed a second time because the option holds text. The check above has already
            // refused anything that gives nullopt, so the dereference has a value.
            int32_t value = *ParseInt32(options->Value);
            // Capturing by reference is enough here, since RunChange calls the change before it
            // returns.
            return RunChange(*options, [&] { GorvaSaveData::SetIntValue(options->Id, value, false); });
        };
    });

    CLI::App* setString = AddFileOption(save->add_subcommand("set-string", "Set a text cell and save"), *options);
    setString->add_option("id", options->Id, "The cell's id")->required()->check(c_utf8Text);
    setString->add_option("value", options->Value, "The text")->required()->check(c_utf8Text);
    setString->callback([options, &runner] {
        runner = [options] {
            return RunChange(*options, [&] { GorvaSaveData::SetStringValue(options->Id, options->Value, false); });
        };
    });

    CLI::App* reset = AddFileOption(
        save->add_subcommand("reset", "Remove the cells whose id contains FILTER (all cells without one) and save"),
        *options);
    // Not required: without it, Filter stays unset and Reset is called with no filter.
    reset->add_option("filter", options->Filter, "Part of the ids to remove")->check(c_utf8Text);
    reset->add_flag("--exact", options->Exact, "Remove only the cells whose id is FILTER exactly");
    reset->callback([options, &runner] {
        runner = [options] {
            return RunChange(*options, [&] { GorvaSaveData::Reset(options->Filter, options->Exact); });
        };
    });
}
