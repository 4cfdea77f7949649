#include "inspector/Inspector.h"

#include "inspector/InspectorFields.h"
#include "platform/core/Scene.h"
#include "platform/inspect/ComponentName.h"
#include "platform/inspect/FieldList.h"
#include "platform/math/Rotation.h"
#include "visualizers/KelnoAudioVisualizer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <cfloat>
#include <vector>

namespace kelno {
namespace {

// The inspector's share of the window, from the left edge.
constexpr float c_widthShare = 0.36f;

bool IsMouseEvent(Uint32 type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_MOUSEWHEEL;
}

bool IsKeyboardEvent(Uint32 type) { return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT; }

// One step of a paused scene, in seconds of song.
constexpr float c_stepSeconds = 1.0f / 60.0f;

void PlayingPlayers(platform::SceneObject& object, std::vector<platform::Ref<platform::AudioPlayer>>& players) {
    for (platform::AudioPlayer* player : object.GetComponents<platform::AudioPlayer>())
        if (player->IsPlaying()) players.emplace_back(player);
    for (int i = 0; i < object.ChildCount(); ++i) PlayingPlayers(object.Child(i), players);
}

}  // namespace

Inspector::Inspector(platform::SdlApp& app) : m_app(app) { m_app.SetOverlay(this); }

Inspector::~Inspector() {
    // This call needs the app, so the app has to outlive the inspector.
    m_app.SetOverlay(nullptr);
    if (!m_started) return;
    // Both backends keep their state in the ImGui context and must shut down before it goes; the
    // GL one also deletes GL objects, so the GL context must still exist.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void Inspector::Start() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing is saved unless asked
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(m_app.Window(), m_app.GlContext());
    ImGui_ImplOpenGL3_Init("#version 300 es");
    m_started = true;
}

bool Inspector::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1) {
        // Holding the key sends repeats, which would make the panel flicker; they are swallowed
        // without toggling.
        if (!event.key.repeat) m_open = !m_open;
        return true;
    }
    if (!m_open || !m_started) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    // ImGui is fed every event that gets this far but claims only mouse and keyboard ones it
    // wants, so a click beside the panel can still reach the game.
    return (IsMouseEvent(event.type) && io.WantCaptureMouse) || (IsKeyboardEvent(event.type) && io.WantCaptureKeyboard);
}

void Inspector::SetPaused(platform::Scene& scene, bool paused) {
    if (paused == m_paused) return;
    m_paused = paused;
    m_stepping = false;
    if (paused) {
        m_pausedTimeScale = scene.Time().TimeScale();
        scene.Time().SetTimeScale(0.0f);
        m_pausedPlayers.clear();
        for (int i = 0; i < scene.RootCount(); ++i) PlayingPlayers(scene.Root(i), m_pausedPlayers);
        for (const auto& player : m_pausedPlayers) player.Get()->Pause();
        return;
    }
    scene.Time().SetTimeScale(m_pausedTimeScale);
    for (const auto& player : m_pausedPlayers)
        if (platform::AudioPlayer* alive = player.Get()) alive->Play();
    m_pausedPlayers.clear();
}

void Inspector::Step(platform::Scene& scene) {
    if (!m_paused) return;
    scene.Time().SetTimeScale(1.0f);
    for (const auto& player : m_pausedPlayers)
        if (platform::AudioPlayer* alive = player.Get()) alive->SetTime(alive->Time() + c_stepSeconds);
    m_stepping = true;
}

// The window's pixel size goes unused: ImGui's SDL backend reads the window's
// size itself, each new frame, in the units its layout is in.
void Inspector::Draw(platform::Scene& scene, int /*pixelWidth*/, int /*pixelHeight*/) {
    // The frame a step let run has run: the scene stands again, open or not.
    if (m_stepping) {
        m_stepping = false;
        scene.Time().SetTimeScale(0.0f);
    }
    if (!m_open) return;
    if (!m_started) Start();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Where it first opens; from then on the user moves and sizes it.
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(display.x * c_widthShare, display.y), ImGuiCond_FirstUseEver);
    ImGui::Begin("Inspector (F1)", nullptr, ImGuiWindowFlags_NoCollapse);
    if (!m_selected && scene.RootCount() > 0) m_selected = &scene.Root(0);
    if (ImGui::Button(m_paused ? "Resume" : "Pause")) SetPaused(scene, !m_paused);
    ImGui::SameLine();
    ImGui::BeginDisabled(!m_paused);
    if (ImGui::Button("Step one frame")) Step(scene);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::TextDisabled("%.2f s", scene.Time().TimeSinceLoad());
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputTextWithHint("##search", "search objects by name", &m_search);
    if (ImGui::BeginChild("tree", ImVec2(0.0f, ImGui::GetContentRegionAvail().y * 0.35f), true)) DrawTree(scene);
    ImGui::EndChild();
    ImGui::Checkbox("field names as in code (m_)", &m_codeNames);
    if (platform::SceneObject* selected = m_selected.Get()) DrawObject(*selected);
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Inspector::DrawTree(const platform::Scene& scene) {
    const auto isOpen = [this](const platform::SceneObject& object) { return m_openObjects.contains(&object); };
    const std::vector<TreeRow> rows = VisibleRows(scene, isOpen, m_search);
    // Only the rows in view are laid out, however large the scene.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const TreeRow& row = rows[static_cast<size_t>(i)];
            platform::SceneObject& object = *row.Object;
            ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth |
                                       ImGuiTreeNodeFlags_NoTreePushOnOpen;
            if (!row.HasChildren) flags |= ImGuiTreeNodeFlags_Leaf;
            if (m_selected.Get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
            const float indent = static_cast<float>(row.Depth) * ImGui::GetTreeNodeToLabelSpacing();
            if (indent > 0.0f) ImGui::Indent(indent);
            if (!object.ActiveSelf())
                ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
            if (row.HasChildren) ImGui::SetNextItemOpen(isOpen(object));
            ImGui::TreeNodeEx(&object, flags, "%s", object.Name().c_str());
            if (!object.ActiveSelf()) ImGui::PopStyleColor();
            if (ImGui::IsItemToggledOpen()) {
                if (!m_openObjects.erase(&object)) m_openObjects.insert(&object);
            } else if (ImGui::IsItemClicked()) {
                m_selected = &object;
            }
            if (indent > 0.0f) ImGui::Unindent(indent);
        }
    }
}

void Inspector::DrawObject(platform::SceneObject& object) {
    ImGui::Text("%s", object.Name().c_str());
    bool active = object.ActiveSelf();
    if (ImGui::Checkbox("active", &active)) object.SetActive(active);
    platform::Transform& transform = object.GetTransform();
    if (ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) {
        platform::Vector3 position = transform.LocalPosition();
        if (ImGui::DragFloat3("position", &position.x, 0.01f)) transform.SetLocalPosition(position);
        platform::Vector3 angles = platform::EulerAngles(transform.LocalRotation());
        if (ImGui::DragFloat3("rotation", &angles.x, 0.5f)) transform.SetLocalRotation(platform::Euler(angles));
        platform::Vector3 scale = transform.LocalScale();
        if (ImGui::DragFloat3("scale", &scale.x, 0.01f)) transform.SetLocalScale(scale);
    }
    int index = 0;
    for (const auto& component : object.Components()) {
        ImGui::PushID(index++);
        if (ImGui::CollapsingHeader(platform::ComponentName(*component).c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            platform::FieldList fields;
            component->DescribeFields(fields);
            DrawFields(fields, m_codeNames);
            if (const auto* visualizer = dynamic_cast<const KelnoAudioVisualizer*>(component.get()))
                if (const auto& stream = visualizer->DataStream()) {
                    m_history.Record(stream);
                    DrawStream(*stream, m_history.Values(*stream));
                }
        }
        ImGui::PopID();
    }
}

}  // namespace kelno
