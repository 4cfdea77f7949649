#include "game/SpringToy.h"

#include "game/ScaleBounce.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"

#include <cmath>
#include <string_view>

namespace kelno {
using platform::Color;
using platform::Log;
using platform::SceneObject;
using platform::Vector3;

namespace {
constexpr std::string_view c_aimColorName = "_BaseColor";
// The platform under a landing is pushed sideways and springs back.
const Vector3 c_landingBounce{10.0f, 0.0f, 0.0f};
constexpr float c_landingBounceDuration = 0.3f;
// The landing check finds a platform whose top lies within this height of the target.
constexpr float c_landingReach = 1.0f;
}  // namespace

void SpringToy::OnCreate() {
    int count = m_cellsCount;
    if (count < c_minCellsCount) {
        // The hop spreads its slots over count - 1 steps; fewer than two cells divide by zero.
        Log::Error("SpringToy: a spring needs at least {} cells; {} given, using {}", c_minCellsCount, count,
                   c_minCellsCount);
        count = c_minCellsCount;
    }
    m_positions.assign(static_cast<size_t>(count), Vector3(0.0f));
    m_cells.clear();
    for (int i = 0; i < count; ++i) m_cells.emplace_back(&CloneCell());
    m_aim = &GetScene().Instantiate(m_aimPrefab, Vector3(0.0f), platform::IdentityRotation(), &Owner());
    m_landSpotPreview = &CloneCell();
    ResetSpring();
    if (m_random) {
        m_aim->SetActive(false);
        m_landSpotPreview->Owner().SetActive(false);
    }
}

SpringCell& SpringToy::CloneCell() {
    SceneObject& clone =
        GetScene().Instantiate(m_singleCellPrefab, Vector3(0.0f), platform::IdentityRotation(), &Owner());
    if (SpringCell* cell = clone.GetComponent<SpringCell>()) return *cell;
    Log::Error("SpringToy: the cell template '{}' has no SpringCell; one is added", m_singleCellPrefab.Name());
    return clone.AddComponent<SpringCell>();
}

void SpringToy::OnEnable() {
    ResetSpring();
    if (m_random) RandomGoTo();
}

void SpringToy::OnFirstFrame() {
    if (m_random) RandomGoTo();
}

Vector3 SpringToy::AimPosition() const {
    SceneObject* aim = m_aim.Get();
    return aim ? aim->GetTransform().Position() : Vector3(0.0f);
}

void SpringToy::SetAimPosition(const Vector3& position) {
    if (SceneObject* aim = m_aim.Get()) aim->GetTransform().SetPosition(position);
}

void SpringToy::ResetSpring() {
    if (m_swingCoroutine) {
        StopRoutine(m_swingCoroutine);
        m_swingCoroutine = {};
    }
    m_reversed = true;
    m_swinging = false;
    const int count = static_cast<int>(m_cells.size());
    for (int i = 0; i < count; ++i) {
        SpringCell* cell = m_cells[static_cast<size_t>(i)].Get();
        if (!cell) continue;
        cell->GetTransform().SetLocalPosition(Vector3(0.0f, m_cellDistance * static_cast<float>(i), 0.0f));
        cell->GetTransform().SetLocalRotation(platform::IdentityRotation());
        // Above 1 the gradient holds its end colour: the top two cells share it and its start is never used.
        SetCellColor(cell, m_colorGradient.Evaluate(static_cast<float>(i + 1) / static_cast<float>(count - 1)));
    }
    if (SceneObject* aim = m_aim.Get()) aim->GetTransform().SetLocalScale(Vector3(0.25f));
    if (SpringCell* spot = m_landSpotPreview.Get()) {
        spot->GetTransform().SetLocalPosition(Vector3(0.0f));
        spot->Owner().SetActive(false);
    }
}

float SpringToy::GoTo(const Vector3& position, float duration, float timeProgress) {
    if (m_swinging) return c_hopRefused;
    const Vector3 target(position.x, 0.0f, position.z);
    m_goToPosition = target;
    platform::Transform& transform = GetTransform();
    m_prevPosition = transform.Position();

    float result = c_missedLanding;
    auto hit = GetScene().Service<platform::Physics>().Raycast(target + Vector3(0.0f, c_landingReach, 0.0f),
                                                               Vector3(0.0f, -1.0f, 0.0f), 2.0f * c_landingReach);
    if (hit) {
        result = 2.0f * std::fabs(hit->Point.x - hit->HitTransform->Position().x);
        if (auto* bounce = hit->Object->GetComponent<ScaleBounce>())
            bounce->Bounce(c_landingBounce, c_landingBounceDuration);
    }

    const Vector3 delta = target - m_prevPosition;
    // The toy jumps to the target; its cells stay where they stand and hop there.
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (SpringCell* cell = m_cells[i].Get()) m_positions[i] = cell->GetTransform().Position();
    transform.SetPosition(target);
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (SpringCell* cell = m_cells[i].Get()) cell->GetTransform().SetPosition(m_positions[i]);
    if (SceneObject* aim = m_aim.Get()) aim->GetTransform().SetPosition(aim->GetTransform().Position() - delta);

    // The landing spot takes the colour of the end of the column that leads this hop, the aim the other end's.
    const Color spotColor = m_colorGradient.Evaluate(m_reversed ? 1.0f : 0.0f);
    const Color aimColor = m_colorGradient.Evaluate(m_reversed ? 0.0f : 1.0f);
    SetCellColor(m_landSpotPreview.Get(), spotColor);
    SetAimColor(aimColor);
    if (SpringCell* spot = m_landSpotPreview.Get()) spot->Owner().SetActive(true);

    // A hop that ends inside its first step has no handle; in random mode it has
    // already started the next hop, whose handle must not be overwritten.
    if (platform::RoutineHandle handle = StartRoutine(SwingCoroutine(target, duration, timeProgress)))
        m_swingCoroutine = handle;
    return result;
}

void SpringToy::RandomGoTo() {
    const Vector3 from = GetTransform().Position();
    const float radius = m_maxRandomDistance * 0.5f;
    for (int attempt = 0; attempt < c_randomTargetTries; ++attempt) {
        const Vector3 r = platform::Random::InsideUnitSphere();
        const Vector3 candidate(r.x * radius, 0.0f, r.z * radius);
        if (glm::distance(candidate, from) >= m_minRandomDistance) {
            GoTo(candidate, 1.0f, 0.0f);
            return;
        }
    }
    Log::Error("SpringToy: no random target {} or more away within {} of the origin; the spring stops hopping",
               m_minRandomDistance, radius);
}

platform::FrameRoutine SpringToy::SwingCoroutine(Vector3 target, float duration, float timeProgress) {
    m_swinging = true;
    m_goToPosition = target;
    const float half = duration * 0.5f;
    // A hop may start part-way through, to catch up with the music.
    float timer = timeProgress;
    if (timer >= duration) {
        // Started at or past its end (a long frame, or no time at all): no step
        // would move the cells, and they would stay behind at the last spot.
        LandCells(target);
        TurnCells();
    }
    while (timer < duration) {
        timer += Time().DeltaTime();  // scaled: the hop stands still while the game is paused
        PlaceCells(target, half, timer);
        TurnCells();
        co_await platform::NextFrame{};
    }
    m_swinging = false;
    m_swingCoroutine = {};
    m_reversed = !m_reversed;
    if (m_random) RandomGoTo();
}

void SpringToy::PlaceCells(const Vector3& target, float half, float timer) {
    const int count = static_cast<int>(m_cells.size());
    for (int slot = 0; slot < count; ++slot) {
        const int index = m_reversed ? count - 1 - slot : slot;
        SpringCell* cell = m_cells[static_cast<size_t>(index)].Get();
        if (!cell) continue;
        // Slot 0 starts first and the top slot last; each move lasts half the hop.
        const float start = static_cast<float>(slot) / static_cast<float>(count - 1) * half;
        const float progress = platform::InverseLerp(start, start + half, timer);
        const float angle = 180.0f * progress * platform::c_deg2Rad;
        const float along = (1.0f - std::cos(angle)) * 0.5f;
        const float height = std::sin(angle);
        const Vector3& from = m_positions[static_cast<size_t>(index)];
        const Vector3 landing = target + Vector3(0.0f, m_cellDistance * static_cast<float>(slot), 0.0f);
        const Vector3 above = target + Vector3(0.0f, m_cellDistance * static_cast<float>(slot + 1), 0.0f);
        const Vector3 base = from + (landing - from) * platform::Clamp01(along);
        const float lift = height * 0.5f * glm::length(from - above);
        cell->GetTransform().SetPosition(base + Vector3(0.0f, lift, 0.0f));
    }
}

void SpringToy::LandCells(const Vector3& target) {
    const int count = static_cast<int>(m_cells.size());
    for (int slot = 0; slot < count; ++slot) {
        const int index = m_reversed ? count - 1 - slot : slot;
        if (SpringCell* cell = m_cells[static_cast<size_t>(index)].Get())
            cell->GetTransform().SetPosition(target + Vector3(0.0f, m_cellDistance * static_cast<float>(slot), 0.0f));
    }
}

void SpringToy::TurnCells() {
    const size_t count = m_cells.size();
    // Each ring faces the next one up the column, tipped flat; the last faces the one below it.
    for (size_t i = 0; i < count; ++i) {
        SpringCell* cell = m_cells[i].Get();
        SpringCell* towards = m_cells[i + 1 < count ? i + 1 : count - 2].Get();
        if (!cell || !towards) continue;
        platform::Transform& transform = cell->GetTransform();
        transform.LookAt(towards->GetTransform().Position(), Vector3(0.0f, 1.0f, 0.0f));
        transform.RotateAround(transform.Position(), transform.Right(), 90.0f);
    }
}

void SpringToy::SetCellColor(SpringCell* cell, const Color& color) {
    if (!cell || cell->Owner().ChildCount() == 0) return;
    if (auto* renderer = cell->Owner().Child(0).GetComponent<platform::Renderer>())
        renderer->GetMaterial().SetMainColor(color);
}

void SpringToy::SetAimColor(const Color& color) {
    SceneObject* aim = m_aim.Get();
    if (!aim) return;
    // A trail is a renderer too: the marker's own renderer is the first one that is not the trail.
    for (platform::Renderer* renderer : aim->GetComponents<platform::Renderer>()) {
        if (dynamic_cast<platform::TrailRenderer*>(renderer)) continue;
        renderer->GetMaterial().SetColor(c_aimColorName, color);
        break;
    }
    if (auto* trail = aim->GetComponent<platform::TrailRenderer>())
        trail->GetMaterial().SetColor(c_aimColorName, color);
}

}  // namespace kelno
