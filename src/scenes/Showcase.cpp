#include "scenes/Showcase.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/math/Rotation.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Font.h"
#include "platform/render/RichText.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLayout.h"
#include "scenes/StageLights.h"
#include "scenes/UiBuilders.h"
#include "streams/EqualizerFeed.h"

#include <algorithm>
#include <cmath>

namespace kelno {
using namespace platform;

namespace {
// Close enough to the station for the station's own camera to take over unnoticed.
constexpr float c_arrivedDistance = 0.02f;
}  // namespace

const Vector3 ShowcaseCamera::c_viewOffset{0.0f, 3.2f, -10.0f};
const Vector3 ShowcaseCamera::c_lookOffset{0.0f, 1.6f, 0.0f};
const Color ShowcaseCamera::c_background{0.06f, 0.06f, 0.13f, 1.0f};

// The root must already stand at its station, because LookAt works from its world position. With
// an unrotated, unscaled root this gives the same pose as the gallery camera at rest, so switching
// between the two causes no jump. A second call for one station replaces the recorded camera.
Camera& AddStationCamera(ShowcaseContext& context, SceneObject& root) {
    SceneObject& object = context.Scene.CreateObject("Station Camera", &root);
    object.GetTransform().SetLocalPosition(ShowcaseCamera::c_viewOffset);
    object.GetTransform().LookAt(root.GetTransform().Position() + ShowcaseCamera::c_lookOffset);
    auto& camera = object.AddComponent<Camera>();
    camera.SetBackgroundColor(ShowcaseCamera::c_background);
    context.StationCamera = &camera;
    return camera;
}

// The resize pads missing views with empty refs, but notes are not padded, so there must be at
// least one per title. Show comes last because it uses the lists and labels stored above.
void ShowcaseCamera::Configure(std::vector<std::string> titles, std::vector<std::string> notes,
                               std::vector<Ref<Camera>> views, Ref<UiLabel> title, Ref<UiLabel> note) {
    m_titles = std::move(titles);
    m_notes = std::move(notes);
    m_views = std::move(views);
    m_views.resize(m_titles.size());
    m_title = title;
    m_note = note;
    Show(0);
}

void ShowcaseCamera::Show(int station) {
    if (m_titles.empty()) return;
    m_station = std::clamp(station, 0, StationCount() - 1);
    if (m_title) {
        m_title->SetText(m_titles[static_cast<size_t>(m_station)]);
        m_title->SetFontSize(FittingSize(m_title->Text(), c_titleSize, c_textWidth));
    }
    if (m_note) {
        m_note->SetText(fmt::format("{}\n{} / {}   < > or swipe to move",
                                    Wrapped(m_notes[static_cast<size_t>(m_station)], c_noteSize, c_textWidth),
                                    m_station + 1, StationCount()));
        m_note->SetFontSize(FittingSize(m_note->Text(), c_noteSize, c_textWidth));
    }
}

std::string ShowcaseCamera::Wrapped(const std::string& text, float size, float width) {
    const Font* font = DefaultFont();
    if (!font) return text;
    const auto wide = [&](const std::string& line) {
        return LayoutText(*font, ParseRichText(line, size, Color::White()), eTextAlignment::Center).Size.x;
    };
    std::string out, line;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && wide(line + " " + word) > width) {
            out += line + "\n";
            line = word;
        } else {
            line += (line.empty() ? "" : " ") + word;
        }
    }
    return out + line;
}

float ShowcaseCamera::FittingSize(const std::string& text, float size, float width) {
    const Font* font = DefaultFont();
    if (!font || size <= 0.0f) return size;
    const float laidOut = LayoutText(*font, ParseRichText(text, size, Color::White()), eTextAlignment::Center).Size.x;
    return laidOut > width ? size * width / laidOut : size;
}

Vector3 ShowcaseCamera::Target() const { return StationPosition(m_station) + c_viewOffset; }

void ShowcaseCamera::Snap() {
    GetTransform().SetPosition(Target());
    GetTransform().LookAt(StationPosition(m_station) + c_lookOffset);
    ChooseView();
}

// Reports the choice ChooseView made last, by looking for a station camera marked as main.
Camera* ShowcaseCamera::ViewCamera() const {
    Camera* own = Owner().GetComponent<Camera>();
    for (const auto& view : m_views)
        if (view && view->IsMain()) return view.Get();
    return own;
}

// Show changes m_station at once, so on leaving a station the target is 16 units away, the old
// station's camera loses main and the gallery's own camera does the glide. The next station's
// camera takes over only within c_arrivedDistance.
void ShowcaseCamera::ChooseView() {
    const auto index = static_cast<size_t>(m_station);
    Camera* station = index < m_views.size() ? m_views[index].Get() : nullptr;
    const bool arrived = glm::length(GetTransform().Position() - Target()) < c_arrivedDistance;
    Camera* view = station && arrived ? station : nullptr;
    for (const auto& other : m_views)
        if (other) other->SetMain(other.Get() == view);
    if (Camera* own = Owner().GetComponent<Camera>()) own->SetMain(view == nullptr);
}

void ShowcaseCamera::OnFrame() {
    const Input& input = GetScene().Service<Input>();
    const float width = static_cast<float>(std::max(1, input.ScreenWidth()));
    if (input.KeyPressed(eKey::Right)) Next();
    if (input.KeyPressed(eKey::Left)) Previous();
    if (input.PointerPressed()) m_pressX = input.PointerX();
    // The swipe is a share of the screen width: pressing at 700 and releasing at 500 on a 1000
    // pixel screen gives -0.2, which moves to the next station. Anything up to 0.15 either way
    // counts as a tap.
    if (input.PointerReleased()) {
        const float swipe = (input.PointerX() - m_pressX) / width;
        if (swipe < -0.15f) Next();
        if (swipe > 0.15f) Previous();
    }
    // Glide there on real time, so the gallery moves even if a station stops the clock.
    const float follow = 1.0f - std::exp(-6.0f * Time().UnscaledDeltaTime());
    // The exponential follow makes the glide independent of the frame rate. At 60 frames a second
    // it covers about 9.5% of the remaining way per frame, so a 16 unit move arrives after roughly
    // 1.1 seconds.
    const Vector3 position = GetTransform().Position();
    GetTransform().SetPosition(position + (Target() - position) * follow);
    // Looks ahead by a fixed offset from where it is now, so the camera slides sideways without
    // turning towards the station.
    GetTransform().LookAt(GetTransform().Position() - c_viewOffset + c_lookOffset);
    // An upright phone widens the gallery's view so a station's sign and floor stay whole.
    if (Camera* own = Owner().GetComponent<Camera>()) {
        const float aspect =
            static_cast<float>(input.ScreenWidth()) / static_cast<float>(std::max(1, input.ScreenHeight()));
        own->SetFieldOfView(FieldOfViewKeepingWidth(c_fieldOfView, aspect, 1.0f));
    }
    ChooseView();
}

std::vector<ShowcaseStation> Showcase::Stations() {
    std::vector<ShowcaseStation> stations;
    AddTransformStations(stations);
    AddStreamStations(stations);
    AddLayoutStations(stations);
    AddElementStations(stations);
    AddCameraStations(stations);
    AddLightStations(stations);
    AddSpriteTextStations(stations);
    AddParticleStations(stations);
    AddMeshStations(stations);
    return stations;
}

ShowcaseRefs Showcase::Build(Scene& scene, std::shared_ptr<LevelScriptable> song,
                             const std::vector<std::string>& only) {
    ShowcaseRefs refs;
    std::vector<ShowcaseStation> stations;
    for (auto& station : Stations())
        if (only.empty() || std::find(only.begin(), only.end(), station.Id) != only.end())
            stations.push_back(std::move(station));

    auto build = std::make_unique<Scene::BuildScope>(scene);
    SceneObject& cameraObject = scene.CreateObject("Showcase Camera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetFieldOfView(ShowcaseCamera::c_fieldOfView);
    camera.SetMain(true);
    camera.SetBackgroundColor(ShowcaseCamera::c_background);
    AddStageLights(scene);

    auto& player = scene.CreateObject("Song").AddComponent<AudioPlayer>();
    player.SetClip(song->AudioClip);
    player.SetLoop(true);
    refs.Song = &player;
    // Looping replays the song, so its streams loop with it.
    for (const auto& stream : {song->MelodyData, song->EnergyData, song->SegmentsData, song->EqualizerData})
        if (stream && song->AudioClip) {
            stream->SetLooped(true);
            stream->SetDuration(std::max(stream->Duration(), song->AudioClip->Length()));
        }

    auto live = std::make_shared<KelnoData_Scriptable>("Live Spectrum");
    auto& feed = scene.CreateObject("Equalizer Feed").AddComponent<EqualizerFeed>();
    feed.SetSamplesCount(64);
    feed.SetScriptableOutput(live);
    feed.SetAudioPlayer(&player);

    ShowcaseContext context{scene, player, *song, live, feed};
    auto floorMesh = Primitives::Cube();
    std::vector<std::string> titles, notes;
    std::vector<Ref<Camera>> views;
    for (size_t i = 0; i < stations.size(); ++i) {
        const ShowcaseStation& station = stations[i];
        SceneObject& root = scene.CreateObject(station.Title);
        root.GetTransform().SetPosition(ShowcaseCamera::StationPosition(static_cast<int>(i)));
        SceneObject& floor = scene.CreateObject("Floor", &root);
        floor.GetTransform().SetLocalPosition({0, -0.6f, 0});
        floor.GetTransform().SetLocalScale({12, 0.2f, 8});
        floor.AddComponent<MeshFilter>(floorMesh);
        floor.AddComponent<MeshRenderer>().GetMaterial().SetMainColor({0.16f, 0.17f, 0.26f, 1.0f});
        SceneObject& content = scene.CreateObject("Content", &root);
        context.StationCamera = nullptr;
        station.Build(context, content);
        views.emplace_back(context.StationCamera);
        titles.push_back(station.Title);
        notes.push_back(station.Note);
        refs.StationIds.push_back(station.Id);
        refs.StationContents.emplace_back(&content);
    }

    SceneObject& canvas = AddCanvas(scene, "Canvas", {1280, 720});
    // The canvas is never narrower than this; the title and the note are drawn
    // smaller where they would be wider than their labels, so an upright phone
    // shows them whole.
    canvas.GetComponent<UiCanvas>()->MinimumWidth = ShowcaseCamera::c_canvasMinimumWidth;
    UiLabel& title = AddLabel(scene, "Title", canvas, {0.5f, 1.0f}, {0, -20},
                              {ShowcaseCamera::c_textWidth, 70}, ShowcaseCamera::c_titleSize);
    UiLabel& note = AddLabel(scene, "Note", canvas, {0.5f, 0.0f}, {0, 20}, {ShowcaseCamera::c_textWidth, 150},
                             ShowcaseCamera::c_noteSize);
    auto& showcaseCamera = cameraObject.AddComponent<ShowcaseCamera>();
    showcaseCamera.Configure(titles, notes, views, &title, &note);
    showcaseCamera.Snap();
    refs.Camera = &showcaseCamera;
    ShowcaseCamera* cameraBehaviour = &showcaseCamera;
    AddButton(scene, "Previous", canvas, "<", {0.0f, 0.5f}, {30, 0}, {90, 90}, 56, {0.0f, 0.5f})
        .Bind([cameraBehaviour] { cameraBehaviour->Previous(); });
    AddButton(scene, "Next", canvas, ">", {1.0f, 0.5f}, {-30, 0}, {90, 90}, 56, {1.0f, 0.5f}).Bind([cameraBehaviour] {
        cameraBehaviour->Next();
    });
    build.reset();  // the creation hooks run here; a player plays only once it is alive
    player.Play();
    return refs;
}

}  // namespace kelno
