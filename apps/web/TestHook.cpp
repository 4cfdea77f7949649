#include "TestHook.h"

#include "game/KelnoAudioGame.h"
#include "game/SpringToy.h"
#include "game/TrackBuilder.h"
#include "platform/backend/web/WebApp.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Projection.h"
#include "platform/render/RichText.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRect.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace kelno {
namespace {

TestHook* s_hook = nullptr;
std::string s_reply;  // the last answer, kept until the page has read it

// The text drawn on a button: every visible label on it in drawing order
// (a level button draws its title, its best score and its rank), joined by spaces.
void AppendLabels(platform::SceneObject& object, std::string& text) {
    if (!object.ActiveSelf()) return;
    if (auto* label = object.GetComponent<platform::UiLabel>()) {
        const std::string shown = platform::StripRichText(label->Text());
        if (!shown.empty()) text += (text.empty() ? "" : " ") + shown;
    }
    for (int i = 0; i < object.ChildCount(); ++i) AppendLabels(object.Child(i), text);
}

void CollectButtons(platform::SceneObject& object, const platform::WebApp& app, nlohmann::json& out) {
    if (!object.ActiveSelf()) return;
    auto* button = object.GetComponent<platform::UiButton>();
    auto* rect = object.GetComponent<platform::UiRect>();
    if (button && rect) {
        const platform::Vector2 screen(static_cast<float>(app.PixelWidth()), static_cast<float>(app.PixelHeight()));
        const platform::Rect pixels = platform::ScreenRect(*rect, screen);
        const double ratio = app.PixelRatio();
        std::string text;
        AppendLabels(object, text);
        // The share of it that shows (and takes taps): a level button scrolled
        // part way out of the list's area shows only in part.
        double shown = 1.0;
        if (const auto clip = platform::ScreenClip(object, screen)) {
            const platform::Rect visible = platform::Intersection(pixels, *clip);
            const double area = static_cast<double>(pixels.Size.x) * pixels.Size.y;
            shown = area > 0.0 ? static_cast<double>(visible.Size.x) * visible.Size.y / area : 0.0;
        }
        out.push_back({{"text", text},
                       {"x", pixels.Min.x / ratio},
                       {"y", (app.PixelHeight() - pixels.Max().y) / ratio},
                       {"w", pixels.Size.x / ratio},
                       {"h", pixels.Size.y / ratio},
                       {"shown", shown}});
    }
    for (int i = 0; i < object.ChildCount(); ++i) CollectButtons(object.Child(i), app, out);
}

// Every text shown: its words and the height of its letters in CSS pixels
// (the label's font size through its canvas's scale), and whether any of it
// lies in the area its list shows.
void CollectTexts(platform::SceneObject& object, const platform::WebApp& app, float canvasScale,
                  nlohmann::json& out) {
    if (!object.ActiveSelf()) return;
    const platform::Vector2 screen(static_cast<float>(app.PixelWidth()), static_cast<float>(app.PixelHeight()));
    if (const auto* canvas = object.GetComponent<platform::UiCanvas>()) canvasScale = canvas->ScaleFor(screen);
    const auto* label = object.GetComponent<platform::UiLabel>();
    const auto* rect = object.GetComponent<platform::UiRect>();
    if (label && rect && label->GetColor().a > 0.0f) {
        const std::string shown = platform::StripRichText(label->Text());
        bool visible = true;
        if (const auto clip = platform::ScreenClip(object, screen)) {
            const platform::Rect area = platform::Intersection(platform::ScreenRect(*rect, screen), *clip);
            visible = area.Size.x > 0.0f && area.Size.y > 0.0f;
        }
        if (!shown.empty())
            out.push_back({{"text", shown},
                           {"css", label->FontSize() * canvasScale / app.PixelRatio()},
                           {"visible", visible}});
    }
    for (int i = 0; i < object.ChildCount(); ++i) CollectTexts(object.Child(i), app, canvasScale, out);
}

// A spring cell's ring reaches this far from the cell's place (its radius and
// tube, rounded up), whichever way it is turned.
constexpr float c_cellReach = 0.5f;

// Where the spring stands, as the game holds it: the toy's place (the spot
// of the hop it makes or last made), whether it is hopping, and where the
// game camera draws its cells: the middle of the column and the box around
// their rings, in shares of the screen from its left and top edges, so the
// test can look for the spring in the picture where the game put it.
nlohmann::json SpringJson(platform::Scene& scene, const SpringToy* spring, const platform::WebApp& app) {
    if (!spring) return nullptr;
    const platform::Vector3 place = spring->GetTransform().Position();
    nlohmann::json out = {{"x", place.x}, {"z", place.z}, {"hopping", spring->Swinging()}};
    const platform::Camera* camera = platform::Camera::Main(scene);
    const platform::Vector2 screen(static_cast<float>(app.PixelWidth()), static_cast<float>(app.PixelHeight()));
    if (!camera || screen.x <= 0.0f || screen.y <= 0.0f) return out;
    const platform::CameraMatrices matrices = platform::MatricesFor(*camera, screen.x / screen.y);
    const auto share = [&](const platform::Vector3& world) {
        const platform::Vector3 drawn = platform::WorldToScreenPoint(matrices, world, screen);
        return platform::Vector2(drawn.x / screen.x, 1.0f - drawn.y / screen.y);
    };
    platform::Vector3 middle(0.0f);
    platform::Vector2 low(std::numeric_limits<float>::max());
    platform::Vector2 high(std::numeric_limits<float>::lowest());
    int cells = 0;
    for (const auto& cellRef : spring->Cells()) {
        const SpringCell* cell = cellRef.Get();
        if (!cell) continue;
        const platform::Vector3 at = cell->GetTransform().Position();
        middle += at;
        ++cells;
        for (int axis = 0; axis < 3; ++axis) {
            for (const float side : {-c_cellReach, c_cellReach}) {
                platform::Vector3 edge = at;
                edge[axis] += side;
                const platform::Vector2 point = share(edge);
                low = glm::min(low, point);
                high = glm::max(high, point);
            }
        }
    }
    if (cells == 0) return out;
    const platform::Vector2 drawn = share(middle / static_cast<float>(cells));
    out["screenX"] = drawn.x;
    out["screenY"] = drawn.y;
    out["screenBox"] = {{"left", low.x}, {"top", low.y}, {"right", high.x}, {"bottom", high.y}};
    return out;
}

// The sideways place of the platform the next hop lands on, null past the
// last: where a player's finger aims.
nlohmann::json NextPlatformX(const KelnoAudioGame* game, const TrackBuilder* track) {
    if (!game || !track) return nullptr;
    const auto& platforms = track->Samples();
    const int next = game->CurrentPlatformIndex();
    if (next < 0 || next >= static_cast<int>(platforms.size())) return nullptr;
    const platform::SceneObject* platform = platforms[static_cast<std::size_t>(next)].Get();
    if (!platform) return nullptr;
    return platform->GetTransform().Position().x;
}

}  // namespace

EM_JS(void, kelno_test_install, (), {
    const read = (pointer) => JSON.parse(UTF8ToString(pointer));
    window.kelnoTest = {
        state: () => read(Module._kelno_test_state()),
        clockSamples: () => read(Module._kelno_test_clock_samples()),
        saveFile: () => {
            let bytes;
            try {
                bytes = FS.readFile("/kelno-data/playerData.save");
            } catch (e) {
                return null;
            }
            let text = "";
            for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            return btoa(text);
        },
    };
});

EM_JS(void, kelno_test_mark_levels, (), { performance.mark("kelno-levels"); });

TestHook::TestHook(platform::Scene& scene, GameSceneRefs refs, platform::WebApp& app, std::vector<std::string> messages)
    : m_scene(scene), m_refs(std::move(refs)), m_app(app), m_messages(std::move(messages)) {
    s_hook = this;
}

std::string TestHook::Screen() const {
    if (m_refs.SummaryScreen && m_refs.SummaryScreen->ActiveSelf()) return "summary";
    const KelnoAudioGame* game = m_refs.Game.Get();
    if (!game || (m_refs.LevelSelection && m_refs.LevelSelection->ActiveSelf())) return "levels";
    if (game->IsPaused()) return "paused";
    return game->Cooldown() > 0.0f ? "countdown" : "playing";
}

void TestHook::AfterFrame(double startMs, double frameMs) {
    const std::string screen = Screen();
    if (screen == "levels") m_countdownSeen = false;
    if (screen == "countdown") m_countdownSeen = true;
    const KelnoAudioGame* game = m_refs.Game.Get();
    m_samples[static_cast<std::size_t>(m_frames) % m_samples.size()] = {startMs, game ? game->Timer() : 0.0};
    m_frameMs[static_cast<std::size_t>(m_frames) % m_frameMs.size()] = frameMs;
    ++m_frames;
    const int points = game ? game->Points() : 0;
    if (points > m_lastPoints) ++m_pointRises;
    m_lastPoints = points;
    if (!m_announced) {
        m_announced = true;
        kelno_test_install();
        if (screen == "levels") kelno_test_mark_levels();
    }
}

std::string TestHook::StateJson() const {
    const KelnoAudioGame* game = m_refs.Game.Get();
    nlohmann::json buttons = nlohmann::json::array();
    for (int i = 0; i < m_scene.RootCount(); ++i) CollectButtons(m_scene.Root(i), m_app, buttons);
    nlohmann::json texts = nlohmann::json::array();
    for (int i = 0; i < m_scene.RootCount(); ++i) CollectTexts(m_scene.Root(i), m_app, 1.0f, texts);
    const std::size_t kept = static_cast<std::size_t>(std::min<long>(m_frames, static_cast<long>(m_frameMs.size())));
    std::vector<double> times(m_frameMs.begin(), m_frameMs.begin() + static_cast<std::ptrdiff_t>(kept));
    double median = 0.0;
    if (!times.empty()) {
        std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
        median = times[times.size() / 2];
    }
    const double last = m_frames > 0 ? m_frameMs[static_cast<std::size_t>(m_frames - 1) % m_frameMs.size()] : 0.0;
    nlohmann::json state = {
        {"screen", Screen()},
        {"frame", m_frames},
        {"songTime", game ? game->Timer() : 0.0f},
        {"audioUnlocked", m_app.Audio().Running()},
        {"platformsPassed", game ? game->CurrentPlatformIndex() : 0},
        {"platformsTotal", m_refs.Track ? m_refs.Track->SamplesCount() : 0},
        {"nextPlatformX", NextPlatformX(game, m_refs.Track.Get())},
        {"points", game ? game->Points() : 0},
        {"pointRises", m_pointRises},
        // The finger's steering as the game took it: the aim's sideways offset, -3 … 3.
        {"steer", game ? game->HorizontalOffset() : 0.0f},
        {"spring", SpringJson(m_scene, m_refs.Spring.Get(), m_app)},
        {"countdownSeen", m_countdownSeen},
        {"buttons", buttons},
        {"texts", texts},
        {"listScroll", m_refs.LevelScroll ? m_refs.LevelScroll->Position() : 0.0f},
        {"listScrollMax", m_refs.LevelScroll ? m_refs.LevelScroll->MaxPosition() : 0.0f},
        {"messages", m_messages},
        {"cssWidth", m_app.CssWidth()},
        {"cssHeight", m_app.CssHeight()},
        {"pixelWidth", m_app.PixelWidth()},
        {"pixelHeight", m_app.PixelHeight()},
        {"devicePixelRatio", m_app.PixelRatio()},
        {"frameMs", last},
        {"frameMsMedian", median},
        // Beyond the agreed fields, for measurements of the sound device.
        {"audioRate", m_app.Audio().Rate()},
        {"audioHeardFrames", m_app.Audio().HeardFrames()},
        {"audioUnderruns", m_app.Audio().Underruns()},
    };
    return state.dump();
}

std::string TestHook::ClockSamplesJson() const {
    nlohmann::json samples = nlohmann::json::array();
    const long kept = std::min<long>(m_frames, static_cast<long>(m_samples.size()));
    for (long i = m_frames - kept; i < m_frames; ++i) {
        const Sample& sample = m_samples[static_cast<std::size_t>(i) % m_samples.size()];
        samples.push_back({{"t", sample.At}, {"song", sample.Song}});
    }
    return samples.dump();
}

}  // namespace kelno

extern "C" EMSCRIPTEN_KEEPALIVE const char* kelno_test_state() {
    kelno::s_reply = kelno::s_hook ? kelno::s_hook->StateJson() : "null";
    return kelno::s_reply.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* kelno_test_clock_samples() {
    kelno::s_reply = kelno::s_hook ? kelno::s_hook->ClockSamplesJson() : "[]";
    return kelno::s_reply.c_str();
}
