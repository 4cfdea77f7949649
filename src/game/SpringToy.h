#pragma once
// The player's character: a column of cells that hops from platform to
// platform by flipping over itself, so every hop reverses the column (the top
// cell goes over first and lands at the bottom). The toy owns its cells, the
// aim marker the player steers and the landing-spot marker, all children of
// its object. GoTo measures how far from a platform's centre a hop will land;
// the play loop turns that into points.
#include "game/SpringCell.h"
#include "platform/core/Behaviour.h"
#include "platform/core/FrameRoutine.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Gradient.h"
#include "platform/math/Vector.h"

#include <vector>

namespace kelno {

class SpringToy : public platform::Behaviour {
public:
    static constexpr int c_minCellsCount = 2;
    // What GoTo returns when no platform lies under the target, and while a hop is still running.
    static constexpr float c_missedLanding = 10.0f;
    static constexpr float c_hopRefused = -1.0f;
    // Random mode gives up on a target area that cannot hold a hop this many times over.
    static constexpr int c_randomTargetTries = 10000;

    platform::Vector3 AimPosition() const;
    void SetAimPosition(const platform::Vector3& position);
    const platform::Vector3& GoToPosition() const { return m_goToPosition; }

    // Stops any hop and stands the cells in a column above the toy.
    void ResetSpring();
    // Starts a hop to `position` (its height ignored) that lasts `duration`
    // seconds of game time, already `timeProgress` seconds in. Returns twice the
    // sideways distance from the platform's centre to the landing spot,
    // c_missedLanding without a platform, c_hopRefused while a hop runs.
    float GoTo(const platform::Vector3& position, float duration, float timeProgress);
    void RandomGoTo();

    // Set by the scene before the toy comes to life; the cell count is read once, at creation.
    void SetSingleCellPrefab(platform::ObjectTemplate prefab) { m_singleCellPrefab = std::move(prefab); }
    void SetCellsCount(int count) { m_cellsCount = count; }
    void SetCellDistance(float distance) { m_cellDistance = distance; }
    void SetColorGradient(platform::Gradient gradient) { m_colorGradient = std::move(gradient); }
    void SetAimPrefab(platform::ObjectTemplate prefab) { m_aimPrefab = std::move(prefab); }
    void SetRandom(bool random) { m_random = random; }
    void SetMinRandomDistance(float distance) { m_minRandomDistance = distance; }
    void SetMaxRandomDistance(float distance) { m_maxRandomDistance = distance; }

    float CellDistance() const { return m_cellDistance; }
    const platform::Gradient& ColorGradient() const { return m_colorGradient; }
    // The cells by index; index 0 stands at the bottom after a reset.
    const std::vector<platform::Ref<SpringCell>>& Cells() const { return m_cells; }
    platform::SceneObject* Aim() const { return m_aim.Get(); }
    SpringCell* LandSpotPreview() const { return m_landSpotPreview.Get(); }
    bool Swinging() const { return m_swinging; }
    // True when the next hop moves the top cell (the highest index) first.
    bool Reversed() const { return m_reversed; }
    const platform::Vector3& PrevPosition() const { return m_prevPosition; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;

private:
    platform::FrameRoutine SwingCoroutine(platform::Vector3 target, float duration, float timeProgress);
    void PlaceCells(const platform::Vector3& target, float half, float timer);
    void LandCells(const platform::Vector3& target);
    void TurnCells();
    SpringCell& CloneCell();
    void SetAimColor(const platform::Color& color);
    static void SetCellColor(SpringCell* cell, const platform::Color& color);

    platform::ObjectTemplate m_singleCellPrefab;
    int m_cellsCount = 0;
    float m_cellDistance = 0.0f;
    platform::Gradient m_colorGradient;
    std::vector<platform::Ref<SpringCell>> m_cells;
    std::vector<platform::Vector3> m_positions;
    bool m_swinging = false;
    platform::RoutineHandle m_swingCoroutine;
    bool m_reversed = true;
    platform::ObjectTemplate m_aimPrefab;
    platform::Ref<platform::SceneObject> m_aim;
    platform::Ref<SpringCell> m_landSpotPreview;
    bool m_random = false;
    float m_minRandomDistance = 0.0f;
    float m_maxRandomDistance = 0.0f;
    platform::Vector3 m_goToPosition{0.0f};
    platform::Vector3 m_prevPosition{0.0f};
};

}  // namespace kelno
