#include "scenes/SongEditScreen.h"

#include "game/LevelLoader.h"
#include "game/UserLevels.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/PauseRequest.h"

namespace kelno {
using platform::SceneObject;

namespace {
constexpr const char* c_removeText = "REMOVE";
constexpr const char* c_sureText = "REMOVE: SURE?";

void SetButtonText(platform::UiButton* button, const char* text) {
    if (!button) return;
    if (SceneObject* label = button->Owner().FindChild("Text"))
        if (auto* component = label->GetComponent<platform::UiLabel>()) component->SetText(text);
}
}  // namespace

void SongEditScreen::Configure(Parts parts, std::filesystem::path folder) {
    m_parts = std::move(parts);
    m_folder = std::move(folder);
}

void SongEditScreen::Open(std::shared_ptr<LevelScriptable> level) {
    if (!level) return;
    m_level = std::move(level);
    m_typed = m_level->TrackName;
    m_removeArmed = false;
    SetButtonText(m_parts.Remove.Get(), c_removeText);
    if (m_parts.Menu) m_parts.Menu->SetActive(false);
    Owner().SetActive(true);
    Say("");
    ShowTyped();
}

void SongEditScreen::Close() {
    Owner().SetActive(false);
    m_level.reset();
    if (m_parts.Menu) m_parts.Menu->SetActive(true);
}

void SongEditScreen::SetTyped(std::string title) {
    m_typed = std::move(title);
    m_removeArmed = false;
    SetButtonText(m_parts.Remove.Get(), c_removeText);
    ShowTyped();
}

void SongEditScreen::ShowTyped() {
    if (m_parts.Title) m_parts.Title->SetText(m_typed + "_");
}

void SongEditScreen::Say(std::string text) {
    if (m_parts.Message) m_parts.Message->SetText(std::move(text));
}

bool SongEditScreen::Rename() {
    KelnoAudioGame* game = m_parts.Game.Get();
    if (!game || !m_level) return false;
    std::vector<std::string> titles;
    for (const auto& level : game->LevelsList()) titles.push_back(level->TrackName);
    if (platform::Result<void> renamed = UserLevels::Rename(*m_level, m_folder, m_typed, titles); !renamed) {
        Say(renamed.Error());
        return false;
    }
    LevelLoadResult reloaded = LevelLoader().Load(m_level->SourcePath);
    if (!reloaded) {
        Say(reloaded.Error());
        return false;
    }
    game->AddLevel(*reloaded);
    game->RefreshLevelButtons();
    Close();
    return true;
}

bool SongEditScreen::Remove() {
    KelnoAudioGame* game = m_parts.Game.Get();
    if (!game || !m_level) return false;
    if (!m_removeArmed) {
        m_removeArmed = true;
        SetButtonText(m_parts.Remove.Get(), c_sureText);
        Say("Press again to delete the song's level and its copy of the song.");
        return false;
    }
    if (platform::Result<void> removed = UserLevels::Remove(*m_level, m_folder); !removed) {
        Say(removed.Error());
        return false;
    }
    game->RemoveLevel(m_level->SourcePath);
    Close();
    return true;
}

void SongEditScreen::RefreshEditButtons() {
    KelnoAudioGame* game = m_parts.Game.Get();
    SceneObject* list = game ? game->SceneSetup().LevelSelectionList.Get() : nullptr;
    if (!list) return;
    const auto& levels = game->LevelsList();
    for (int i = 0; i < list->ChildCount() && i < static_cast<int>(levels.size()); ++i) {
        SceneObject* edit = list->Child(i).FindChild("Edit");
        if (!edit) continue;
        const bool own = UserLevels::IsOwnSong(*levels[static_cast<size_t>(i)], m_folder);
        if (edit->ActiveSelf() != own) edit->SetActive(own);
        auto* button = edit->GetComponent<platform::UiButton>();
        if (!button || button->Bound()) continue;
        // Which song it edits is looked up at the press: the buttons move up when one is removed.
        platform::Ref<SceneObject> buttonObject = &list->Child(i);
        SongEditScreen* screen = this;
        button->Bind([screen, buttonObject] {
            KelnoAudioGame* owner = screen->m_parts.Game.Get();
            SceneObject* entry = buttonObject.Get();
            SceneObject* parent = entry ? entry->Parent() : nullptr;
            if (!owner || !parent) return;
            for (int k = 0; k < parent->ChildCount(); ++k)
                if (&parent->Child(k) == entry && k < static_cast<int>(owner->LevelsList().size()))
                    screen->Open(owner->LevelsList()[static_cast<size_t>(k)]);
        });
    }
}

void SongEditScreen::OnFrame() {
    platform::Scene& scene = GetScene();
    if (scene.Service<platform::PauseRequest>().Requested()) {
        Close();
        return;
    }
    const platform::Input& input = scene.Service<platform::Input>();
    std::string typed = m_typed;
    if (input.KeyPressed(platform::eKey::Backspace) && !typed.empty()) {
        // One whole character: continuation bytes go with it.
        size_t cut = typed.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(typed[cut]) & 0xC0) == 0x80) --cut;
        typed.erase(cut);
    }
    typed += input.TypedText();
    if (typed != m_typed) SetTyped(UserLevels::CleanTitle(typed) + (!typed.empty() && typed.back() == ' ' ? " " : ""));
}

void SongEditButtons::OnFrame() {
    if (SongEditScreen* screen = m_screen.Get()) screen->RefreshEditButtons();
}

}  // namespace kelno
