#pragma once
// The equalizer plane: a grid of PointsCount elements per row and m_depth
// rows. The front row follows the live point values every frame; at a fixed
// interval every row behind it takes over the values of the row in front, so
// the history scrolls back through the grid.
#include "platform/math/Vector.h"
#include "visualizers/multipoint/AdvancedVisualizerBase.h"

#include <vector>

namespace kelno {

class PlaneVisualizer : public AdvancedVisualizerBase {
public:
    void DescribeFields(platform::FieldList& fields) override;
    const platform::Vector3& VisualizerSampleOffset() const { return m_visualizerSampleOffset; }
    void SetVisualizerSampleOffset(const platform::Vector3& offset) { m_visualizerSampleOffset = offset; }
    const platform::Vector3& VisualizerRowOffset() const { return m_visualizerRowOffset; }
    void SetVisualizerRowOffset(const platform::Vector3& offset) { m_visualizerRowOffset = offset; }
    // Rows, at least 1; read when the grid is built.
    int Depth() const { return m_depth; }
    void SetDepth(int rows) { m_depth = rows; }
    // Seconds between two row shifts.
    float DepthRefreshDelay() const { return m_depthRefreshDelay; }
    void SetDepthRefreshDelay(float seconds) { m_depthRefreshDelay = seconds; }

    float Timer() const { return timer; }
    // Row-major history: entry r × PointsCount + i is row r, point i.
    const std::vector<float>& PlaneValues() const { return m_planeValues; }

    // Builds the grid (whatever the base has built is removed first).
    void RefreshedPointsCount() override;
    // One row shift: row 0 takes a snapshot of the live values, the rows
    // behind take the values of the row in front.
    void DeptthRefresh();

protected:
    void OnFrame() override;

private:
    platform::Vector3 m_visualizerSampleOffset{0.0f};
    platform::Vector3 m_visualizerRowOffset{0.0f};
    int m_depth = 0;
    float m_depthRefreshDelay = 0.0f;
    float timer = 0.0f;
    std::vector<float> m_planeValues;
    // The grid as built; later changes of the count or depth do not rebuild it.
    int m_gridPoints = 0;
    int m_gridRows = 0;
};

}  // namespace kelno
