/*
 * Draws a panel over the running scene with Dear ImGui: a tree of its objects and, below it, the
 * transform and component fields of the selected one. The constructor registers the inspector as
 * the app's overlay, and F1 flips m_open in HandleEvent. ImGui is set up by the first Draw that
 * finds the panel open, so event handling and teardown both check m_started. DrawTree changes
 * m_selected, and Draw reads it afterwards in the same frame.
 */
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

namespace kelno {
namespace {

// The inspector's share of the window, from the left edge.
constexpr float c_widthShare = 0.36f;

bool IsMouseEvent(Uint32 type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_MOUSEWHEEL;
}

bool IsKeyboardEvent(Uint32 type) { return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT; }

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

void Inspector::Draw(platform::Scene& scene, int pixelWidth, int pixelHeight) {
    if (!m_open) return;
    if (!m_started) Start();
    // The backends go first because they supply the display size and input that ImGui::NewFrame
    // works from.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // Window layout uses ImGui's own units, which can differ from pixels on high-density screens.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    (void)pixelWidth;
    (void)pixelHeight;
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(display.x * c_widthShare, display.y), ImGuiCond_Always);
    ImGui::Begin("Inspector (F1)", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse);
    if (!m_selected && scene.RootCount() > 0) m_selected = &scene.Root(0);
    if (ImGui::BeginChild("tree", ImVec2(0.0f, ImGui::GetContentRegionAvail().y * 0.35f), true)) {
        for (int i = 0; i < scene.RootCount(); ++i) DrawTree(scene.Root(i));
    }
    // EndChild is due even when BeginChild returns false, and so is End for the window.
    ImGui::EndChild();
    if (platform::SceneObject* selected = m_selected.Get()) DrawObject(*selected);
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Inspector::DrawTree(platform::SceneObject& object) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (object.ChildCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (m_selected.Get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    if (!object.ActiveSelf()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The object's address serves as the ID, so siblings with the same name stay apart, and "%s"
    // keeps a percent sign in a name from being read as a format.
    const bool open = ImGui::TreeNodeEx(&object, flags, "%s", object.Name().c_str());
    if (!object.ActiveSelf()) ImGui::PopStyleColor();
    // A click on the arrow only folds the node and leaves the selection alone.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) m_selected = &object;
    if (!open) return;
    for (int i = 0; i < object.ChildCount(); ++i) DrawTree(object.Child(i));
    ImGui::TreePop();
}

void Inspector::DrawObject(platform::SceneObject& object) {
    ImGui::Text("%s", object.Name().c_str());
    bool active = object.ActiveSelf();
    if (ImGui::Checkbox("active", &active)) object.SetActive(active);
    platform::Transform& transform = object.GetTransform();
    if (ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) {
        platform::Vector3 position = transform.LocalPosition();
        // DragFloat3 writes three floats starting at x, which relies on x, y and z lying side by
        // side.
        if (ImGui::DragFloat3("position", &position.x, 0.01f)) transform.SetLocalPosition(position);
        // The angles are derived again from the stored rotation each frame, so an edit may come
        // back as a different triple for the same rotation.
        platform::Vector3 angles = platform::EulerAngles(transform.LocalRotation());
        if (ImGui::DragFloat3("rotation", &angles.x, 0.5f)) transform.SetLocalRotation(platform::Euler(angles));
        platform::Vector3 scale = transform.LocalScale();
        if (ImGui::DragFloat3("scale", &scale.x, 0.01f)) transform.SetLocalScale(scale);
    }
    int index = 0;
    for (const auto& component : object.Components()) {
        // Numbering the components keeps the widgets of two components with equal names from
        // sharing an ID.
        ImGui::PushID(index++);
        if (ImGui::CollapsingHeader(platform::ComponentName(*component).c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            platform::FieldList fields;
            component->DescribeFields(fields);
            DrawFields(fields);
            if (const auto* visualizer = dynamic_cast<const KelnoAudioVisualizer*>(component.get()))
                if (const auto& stream = visualizer->DataStream()) DrawStream(*stream);
        }
        ImGui::PopID();
    }
}

}  // namespace kelno
