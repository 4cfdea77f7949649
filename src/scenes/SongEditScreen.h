#pragma once
// Renaming and removing the player's own songs, from the level list: each
// imported song's button shows EDIT, which opens this screen over the menu.
// The title is typed (Backspace deletes, the window's text input types) and
// RENAME gives it to the song (its best score goes along); REMOVE, pressed a
// second time to be sure, deletes the song's folder and takes its button out
// of the list. Problems (a title taken, a file that cannot be written) are
// said on the screen, which stays open. Escape or BACK goes back to the menu.
#include "game/KelnoAudioGame.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kelno {

class SongEditScreen : public platform::Behaviour {
public:
    struct Parts {
        platform::Ref<KelnoAudioGame> Game;
        platform::Ref<platform::SceneObject> Menu;  // shown again on the way back
        platform::Ref<platform::UiLabel> Title;     // the title being typed
        platform::Ref<platform::UiLabel> Message;
        platform::Ref<platform::UiButton> Remove;
    };
    void Configure(Parts parts, std::filesystem::path folder);
    const std::filesystem::path& Folder() const { return m_folder; }

    void Open(std::shared_ptr<LevelScriptable> level);
    void Close();
    bool Rename();
    // The first press asks to be sure, the second removes.
    bool Remove();
    void SetTyped(std::string title);
    const std::string& Typed() const { return m_typed; }
    const std::shared_ptr<LevelScriptable>& Level() const { return m_level; }

    // Shows EDIT on the list's buttons of the player's own songs, bound to open this screen.
    void RefreshEditButtons();

protected:
    void OnFrame() override;

private:
    void Say(std::string text);
    void ShowTyped();

    Parts m_parts;
    std::filesystem::path m_folder;
    std::shared_ptr<LevelScriptable> m_level;
    std::string m_typed;
    bool m_removeArmed = false;
};

// Keeps the list's EDIT buttons in step while the menu is shown (on the menu's object).
class SongEditButtons : public platform::Behaviour {
public:
    void Configure(SongEditScreen& screen) { m_screen = &screen; }

protected:
    void OnFrame() override;

private:
    platform::Ref<SongEditScreen> m_screen;
};

}  // namespace kelno
