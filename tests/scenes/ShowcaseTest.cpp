#include "GameTestLevels.h"
#include "game/LevelLoader.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Font.h"
#include "platform/render/RichText.h"
#include "platform/render/TextLayout.h"
#include "platform/render/WorldLabel.h"
#include "scenes/Showcase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace kelno {
namespace {

using platform::Color;

// A four-second song made for the gallery: a tone that sweeps up through the
// spectrum and swells, and streams that all change within the first second
// and a half (a melody note every 0.2 s, a rising and falling energy,
// numbered segments, an equalizer whose band and loudness move), so every
// station has something to follow.
std::shared_ptr<LevelScriptable> Song() {
    constexpr int c_rate = 8000;
    constexpr float c_seconds = 4.0f;
    std::vector<float> samples(static_cast<size_t>(c_rate * c_seconds));
    double phase = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / c_rate;
        phase += 2.0 * platform::c_pi * (150.0 + 700.0 * t) / c_rate;
        samples[i] = static_cast<float>((0.3 + 0.25 * std::sin(2.0 * platform::c_pi * 1.5 * t)) * std::sin(phase));
    }
    auto level = std::make_shared<LevelScriptable>();
    level->TrackName = "Gallery";
    level->AudioClip = std::make_shared<platform::AudioClip>("Gallery", c_rate, 1, std::move(samples));

    std::vector<KelnoDataCell> melody, energy, segments, equalizer;
    const auto times = [](int k, float step) { return static_cast<float>(k) * step; };
    for (int k = 0; times(k, 0.2f) < c_seconds; ++k)
        melody.emplace_back(times(k, 0.2f), static_cast<float>(60 + (k * 5) % 13), 0.4f);
    for (int k = 0; times(k, 0.25f) <= c_seconds; ++k)
        energy.emplace_back(times(k, 0.25f), 0.5f + 0.45f * std::sin(times(k, 0.75f)), 0.0f);
    for (int k = 0; times(k, 0.5f) < c_seconds; ++k)
        segments.emplace_back(times(k, 0.5f), static_cast<float>(k % 4), 0.0f);
    for (int k = 0; times(k, 0.1f) <= c_seconds; ++k)
        equalizer.emplace_back(times(k, 0.1f), static_cast<float>((k * 7) % 20),
                               0.2f + 0.5f * std::abs(std::sin(times(k, 1.0f))));
    using eMode = eKelnoAudioDataInterpretation;
    auto stream = [&](const char* name, std::vector<KelnoDataCell> cells, eMode mode, float low, float high) {
        auto made = testing::MakeStream(name, mode, std::move(cells), c_seconds);
        made->SetMinValue(low);
        made->SetMaxValue(high);
        return made;
    };
    level->MelodyData = stream("melody", std::move(melody), eMode::SingleEvents, 60, 72);
    level->EnergyData = stream("energy", std::move(energy), eMode::Continuous, 0, 1);
    level->SegmentsData = stream("segments", std::move(segments), eMode::SingleEvents, 0, 3);
    level->EqualizerData = stream("equalizer", std::move(equalizer), eMode::Continuous, 0, 20);
    return level;
}

// The two overloads write components in a fixed order without separators. Pose relies on that: two
// snapshots of an unchanged object must line up float by float.
void Append(std::vector<float>& values, const Color& c) { values.insert(values.end(), {c.r, c.g, c.b, c.a}); }
void Append(std::vector<float>& values, const platform::Vector3& v) { values.insert(values.end(), {v.x, v.y, v.z}); }

// A snapshot of everything the song may change under a station: poses and
// whether shown, material colours, line positions, lights, cameras, sprites,
// particles, mesh vertices and label texts.
std::vector<float> Pose(platform::SceneObject& object) {
    // Callers compare snapshots exactly, with no tolerance, and a different length counts as a
    // change too. A new particle or a longer text is therefore noticed even if all earlier values
    // are equal.
    std::vector<float> values;
    values.push_back(object.ActiveSelf() ? 1.0f : 0.0f);
    // The world matrix is used, so a moving parent also shows up in the entries of its children.
    const platform::Matrix4 m = object.GetTransform().LocalToWorld();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) values.push_back(m[c][r]);
    // Only the main colour of the material is recorded. A station that altered nothing but another
    // material property would look unchanged here.
    if (auto* renderer = object.GetComponent<platform::MeshRenderer>(); renderer && renderer->SharedMaterial())
        Append(values, renderer->SharedMaterial()->MainColor());
    if (auto* line = object.GetComponent<platform::LineRenderer>())
        for (const auto& p : line->Positions()) Append(values, p);
    // Reads all lights on the object, whereas the other components are looked up once per object.
    for (const platform::Light* light : object.GetComponents<platform::Light>()) {
        Append(values, light->GetColor());
        values.insert(values.end(), {light->Intensity(), light->Range(), light->SpotAngle()});
    }
    if (auto* camera = object.GetComponent<platform::Camera>()) {
        values.push_back(camera->FieldOfView());
        Append(values, camera->BackgroundColor());
    }
    if (auto* sprite = object.GetComponent<platform::SpriteRenderer>()) {
        Append(values, sprite->GetColor());
        values.insert(values.end(), {sprite->DrawSize().x, sprite->DrawSize().y});
    }
    // Each live particle adds seven floats, three for its position and four for its starting
    // colour, so births and deaths change the length of the snapshot.
    if (auto* particles = object.GetComponent<platform::ParticleSystem>())
        for (const platform::Particle& particle : particles->Particles()) {
            Append(values, particle.Position);
            Append(values, platform::ToColor(particle.StartColor));
        }
    if (auto* filter = object.GetComponent<platform::MeshFilter>(); filter && filter->SharedMesh())
        for (const auto& vertex : filter->SharedMesh()->Vertices()) Append(values, vertex);
    // Each character becomes one float, so "12" turning into "13" changes a single entry, and "9"
    // turning into "10" changes the length as well.
    if (auto* label = object.GetComponent<platform::WorldLabel>())
        for (char c : label->Text()) values.push_back(static_cast<float>(c));
    // Recurses depth first in child order and does not skip inactive children, so one call on a
    // station's root covers everything under it.
    for (int i = 0; i < object.ChildCount(); ++i) {
        auto below = Pose(object.Child(i));
        values.insert(values.end(), below.begin(), below.end());
    }
    return values;
}

TEST(Showcase, EveryStationIsLabelledAndMovesWithTheSong) {
    platform::ScopedLogCapture capture(platform::eLogLevel::Error);
    platform::Scene scene;
    platform::HeadlessDriver driver(scene);
    platform::AttachHeadlessAudio(driver, scene);
    ShowcaseRefs refs = Showcase::Build(scene, Song());
    EXPECT_EQ(std::set<std::string>(refs.StationIds.begin(), refs.StationIds.end()).size(), refs.StationIds.size());
    std::vector<std::string> titles;
    for (const auto& station : Showcase::Stations()) titles.push_back(station.Title);
    ASSERT_EQ(titles.size(), refs.StationIds.size());

    driver.Step(30);
    std::vector<std::vector<float>> before;
    for (const auto& title : titles) {
        platform::SceneObject* root = scene.Find(title);
        ASSERT_NE(root, nullptr) << title;
        before.push_back(Pose(*root));
    }
    std::vector<bool> changed(before.size(), false);
    for (int frame = 0; frame < 90; ++frame) {
        driver.Step(1);
        for (size_t i = 0; i < titles.size(); ++i)
            if (!changed[i] && Pose(*scene.Find(titles[i])) != before[i]) changed[i] = true;
    }
    for (size_t i = 0; i < titles.size(); ++i) EXPECT_TRUE(changed[i]) << titles[i] << " did not follow the song";
    EXPECT_EQ(capture.Sink().Texts(platform::eLogLevel::Error), std::vector<std::string>{});

    // The camera moves to the chosen station and wraps around at the ends.
    ShowcaseCamera& camera = *refs.Camera;
    camera.Previous();
    EXPECT_EQ(camera.Station(), camera.StationCount() - 1);
    camera.Next();
    camera.Next();
    EXPECT_EQ(camera.Station(), 1);
    driver.Step(120);
    EXPECT_NEAR(camera.GetTransform().Position().x, ShowcaseCamera::StationPosition(1).x, 0.05f);
}

// Text in the world is square to the view that shows it: seen from above, an
// upright text leans at its ends like italics. The screen shows each station's
// title once, within the screen, on a landscape screen and an upright phone.
TEST(Showcase, WorldTextFacesItsViewAndTitlesShowOnceWithinTheScreen) {
    platform::Scene scene;
    platform::HeadlessDriver driver(scene);
    platform::AttachHeadlessAudio(driver, scene);
    ShowcaseRefs refs = Showcase::Build(scene, Song());
    ShowcaseCamera& camera = *refs.Camera;
    const platform::Font* font = platform::DefaultFont();
    ASSERT_NE(font, nullptr);
    const auto stations = Showcase::Stations();
    std::function<void(platform::SceneObject&, std::vector<platform::WorldLabel*>&)> labels =
        [&](platform::SceneObject& object, std::vector<platform::WorldLabel*>& found) {
            if (auto* label = object.GetComponent<platform::WorldLabel>()) found.push_back(label);
            for (int i = 0; i < object.ChildCount(); ++i) labels(object.Child(i), found);
        };
    for (int i = 0; i < camera.StationCount(); ++i) {
        SCOPED_TRACE(stations[static_cast<size_t>(i)].Title);
        camera.Show(i);
        camera.Snap();
        platform::Camera* view = camera.ViewCamera();
        ASSERT_NE(view, nullptr);
        std::vector<platform::WorldLabel*> found;
        labels(*scene.Find(stations[static_cast<size_t>(i)].Title), found);
        for (platform::WorldLabel* label : found) {
            EXPECT_NE(label->Text(), stations[static_cast<size_t>(i)].Title) << "the title is on the screen already";
            EXPECT_GT(glm::dot(label->Owner().GetTransform().Forward(), view->GetTransform().Forward()), 0.9999f)
                << label->Owner().Name();
        }
        const ShowcaseStation& station = stations[static_cast<size_t>(i)];
        for (auto [text, largest] :
             {std::pair{station.Title, ShowcaseCamera::c_titleSize},
              {ShowcaseCamera::Wrapped(station.Note, ShowcaseCamera::c_noteSize, ShowcaseCamera::c_textWidth) +
                   "\n35 / 35   < > or swipe to move",
               ShowcaseCamera::c_noteSize}}) {
            const float size = ShowcaseCamera::FittingSize(text, largest, ShowcaseCamera::c_textWidth);
            // A note is broken between its words rather than shrunk.
            if (largest == ShowcaseCamera::c_noteSize) {
                EXPECT_EQ(size, largest) << text;
            }
            const float width = platform::LayoutText(*font, platform::ParseRichText(text, size, platform::Color::White()),
                                                     platform::eTextAlignment::Center)
                                    .Size.x;
            EXPECT_LE(width, ShowcaseCamera::c_textWidth + 0.01f) << text;
        }
    }
    EXPECT_LE(ShowcaseCamera::c_textWidth, ShowcaseCamera::c_canvasMinimumWidth);
}

// Every component of the library has its station, under the component's name.
TEST(Showcase, OneStationPerComponent) {
    // These names are matched with the station titles letter for letter, so renaming a title, or
    // adding or removing a station, needs the same change here.
    const std::set<std::string> components{"KelnoAudio_PositionVisualizer",
                                           "KelnoAudio_MoveVisualizer",
                                           "KelnoAudio_RotationVisualizer",
                                           "KelnoAudio_LookAtRotationVisualizer",
                                           "KelnoAudio_ScaleVisualizer",
                                           "KelnoAudio_ScaleSingleEventsVisualization",
                                           "KelnoAudio_ShaderVisualizer",
                                           "EqualizerFeed",
                                           "CircleVisualizer",
                                           "RingVisualizer",
                                           "StackAdvancedVisualiser",
                                           "PlaneVisualizer",
                                           "SingleVisualizerGameObject",
                                           "StackSingleVisualizer",
                                           "ObjectsStackVisualiser",
                                           "MoveAndReset",
                                           "KelnoAudio_FOVVisualizer",
                                           "KelnoAudio_CameraBackColor",
                                           "KelnoAudio_ShakeVisualizer",
                                           "KelnoAudio_LightColor",
                                           "KelnoAudio_LightIntensity",
                                           "KelnoAudio_LightRange",
                                           "KelnoAudio_SpotlightAngle",
                                           "KelnoAudio_ColorVisualizer",
                                           "KelnoAudio_SizeVisualizer",
                                           "KelnoAudio_TextVisualizer",
                                           "KelnoAudio_ParticleBurstVisualizer",
                                           "KelnoAudio_ParticleColorVisualizer",
                                           "KelnoAudio_ParticleEmmisionVisualizer",
                                           "ParticleCircleVisualizer",
                                           "ParticlePlaneVizualizer",
                                           "ParticleShapeVisualizer",
                                           "KelnoAudio_MeshVerticesRadialOffset",
                                           "KelnoAudio_MeshVerticesShake"};
    // A multiset keeps repeated titles, so a component with two stations counts 2 and fails. With
    // each component found exactly once, equal totals leave no room for a station outside the
    // list.
    std::multiset<std::string> titles;
    for (const auto& station : Showcase::Stations()) {
        titles.insert(station.Title);
        EXPECT_FALSE(station.Note.empty()) << station.Title;
    }
    for (const auto& component : components) EXPECT_EQ(titles.count(component), 1u) << component;
    EXPECT_EQ(titles.size(), components.size());
}

TEST(Showcase, OneStationAlone) {
    platform::Scene scene;
    // The list selects by station id, not by title. The camera's station count shrinks with it, so
    // indices refer to the selected stations and not to the full gallery.
    ShowcaseRefs refs = Showcase::Build(scene, Song(), {"circle"});
    EXPECT_EQ(refs.StationIds, std::vector<std::string>{"circle"});
    EXPECT_EQ(refs.Camera->StationCount(), 1);
}

// Stations that change a camera change one of their own: the gallery looks
// through it there, and its own camera stays as it was.
TEST(Showcase, CameraStationsDriveTheirOwnCamera) {
    platform::Scene scene;
    platform::HeadlessDriver driver(scene);
    platform::AttachHeadlessAudio(driver, scene);
    ShowcaseRefs refs = Showcase::Build(scene, Song(), {"position", "fov", "background", "shake"});
    ShowcaseCamera& gallery = *refs.Camera;
    platform::Camera* own = gallery.Owner().GetComponent<platform::Camera>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(gallery.ViewCamera(), own);

    // Station 0 is skipped because it has no camera of its own: the check above finds the
    // gallery's camera in use there.
    for (int station = 1; station < gallery.StationCount(); ++station) {
        gallery.Show(station);
        // Snap ends the glide at once. The view is checked before any frame has run, so the switch
        // must not wait for a step, and the position check below needs the gallery's camera
        // already in place.
        gallery.Snap();
        platform::Camera* view = gallery.ViewCamera();
        ASSERT_NE(view, own) << refs.StationIds[static_cast<size_t>(station)];
        EXPECT_EQ(platform::Camera::Main(scene), view);
        // The keys are the ids passed to Build, so each station is judged by the one quantity it
        // should change. A station added to that list needs a key here, or the lookup yields an
        // empty vector whose minimum cannot be dereferenced.
        std::map<std::string, std::vector<float>> seen;
        for (int frame = 0; frame < 60; ++frame) {
            driver.Step(1);
            const auto& pose = view->Owner().GetTransform();
            const Color back = view->BackgroundColor();
            seen["fov"].push_back(view->FieldOfView());
            // The unequal weights keep a shift from one channel to another visible: pure red gives
            // 1 and pure green 2, where a plain sum would give 1 for both.
            seen["background"].push_back(back.r + 2 * back.g + 4 * back.b);
            seen["shake"].push_back(pose.Position().x + pose.Position().y + pose.Position().z);
        }
        const auto& values = seen[refs.StationIds[static_cast<size_t>(station)]];
        EXPECT_NE(*std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()))
            << refs.StationIds[static_cast<size_t>(station)] << " left its camera as it was";
        // The gallery's camera must keep its field of view, background and place in front of the
        // station, which shows that none of the effects reached it.
        EXPECT_FLOAT_EQ(own->FieldOfView(), 60.0f);
        EXPECT_EQ(own->BackgroundColor(), ShowcaseCamera::c_background);
        EXPECT_NEAR(glm::length(gallery.GetTransform().Position() - ShowcaseCamera::StationPosition(station) -
                                ShowcaseCamera::c_viewOffset),
                    0.0f, 1e-4f);
    }

    // Leaving a station hands the view back to the gallery's camera at once, before the glide ends.
    gallery.Show(0);
    driver.Step(1);
    EXPECT_EQ(gallery.ViewCamera(), own);
    EXPECT_EQ(platform::Camera::Main(scene), own);
}

// Its particles move whatever the song does, so the pose test alone cannot
// tell whether the colours follow the melody: new particles start white
// until the first note sets the colour range.
TEST(Showcase, ParticleColourStationTintsNewParticles) {
    platform::Scene scene;
    platform::HeadlessDriver driver(scene);
    platform::AttachHeadlessAudio(driver, scene);
    Showcase::Build(scene, Song(), {"particlecolor"});
    platform::SceneObject* root = scene.Find("KelnoAudio_ParticleColorVisualizer");
    ASSERT_NE(root, nullptr);
    auto* system = root->GetComponentInChildren<platform::ParticleSystem>();
    ASSERT_NE(system, nullptr);
    // A set needs an ordering, so the ranges are compared by the red, green and blue of both ends.
    // Mode and alpha are left out, so ranges differing only in those count as one.
    std::set<platform::ParticleColorRange,
             bool (*)(const platform::ParticleColorRange&, const platform::ParticleColorRange&)>
        ranges([](const platform::ParticleColorRange& a, const platform::ParticleColorRange& b) {
            return std::tie(a.Lower.r, a.Lower.g, a.Lower.b, a.Upper.r, a.Upper.g, a.Upper.b) <
                   std::tie(b.Lower.r, b.Lower.g, b.Lower.b, b.Upper.r, b.Upper.g, b.Upper.b);
        });
    for (int frame = 0; frame < 90; ++frame) {
        driver.Step(1);
        // Reads the range that new particles will draw from after every frame, so a colour that
        // lasts for one note only is still collected.
        ranges.insert(system->Main().StartColor());
    }
    // A note every 0.2 s: several ranges in 1.5 s besides the untouched white one.
    ranges.erase({platform::eParticleColorMode::RandomBetweenTwoColors, Color::White(), Color::White()});
    EXPECT_GE(ranges.size(), 3u);
    // The ranges above are only settings. This looks for a live particle that was actually born
    // with a colour other than opaque white, and it stays false if there are no particles.
    bool tinted = false;
    for (const platform::Particle& particle : system->Particles())
        tinted = tinted || particle.StartColor != platform::Color32{255, 255, 255, 255};
    EXPECT_TRUE(tinted);
}

}  // namespace
}  // namespace kelno
