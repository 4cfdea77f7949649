/*
 * Builds a grid of cloned elements and animates it as a scrolling history of point values. The
 * build fixes the grid's size and zeroes a value buffer to match; each frame then feeds live
 * values to row 0, and a timer decides when the rows behind it move on. Buffer and elements share
 * one row-major index, so a shift has nothing to move until the grid is built.
 */
#include "visualizers/multipoint/PlaneVisualizer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/inspect/FieldList.h"

#include <algorithm>

namespace kelno {

void PlaneVisualizer::RefreshedPointsCount() {
    platform::Log::Info("RefreshedPointsCount");
    ClearVisualizers();
    const int points = std::max(PointsCount(), 0);
    const int rows = std::max(m_depth, 0);
    if (!SingleVisualizerPrefab()) {
        platform::Log::Error("Plane Visualizer: {} has no element template; it shows nothing", Owner().Name());
    } else {
        for (int n = 0; n < points * rows; ++n) {
            SingleVisualizerBase* element = CloneElement(SingleVisualizerPrefab());
            if (!element) break;
            AddSingleVisualizer(*element);
        }
    }
    // Sized even when there is no template or cloning stopped early, because DeptthRefresh indexes
    // it by m_gridPoints and m_gridRows alone.
    m_planeValues.assign(static_cast<std::size_t>(points * rows), 0.0f);
    m_gridPoints = points;
    m_gridRows = rows;
    // Every row shows its history of zeros from the start, coloured as a refresh would,
    // rather than in the template's own colour until the first shift reaches it.
    const platform::Color first = ColorGradient().Evaluate(0.0f);
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < points; ++i) {
            if (SingleVisualizerBase* element = Element(r * points + i)) {
                element->GetTransform().SetLocalPosition(static_cast<float>(r) * m_visualizerRowOffset +
                                                         static_cast<float>(i) * m_visualizerSampleOffset);
                element->SetColor(first);
            }
        }
    }
}

void PlaneVisualizer::OnFrame() {
    platform::Log::Info("Plane Visualizer: {} | Update()", Owner().Name());
    const float delta = Time().DeltaTime();
    UpdateVisualizer(delta);
    // Until a stream has been bound there are no values to show or keep.
    if (Values().empty()) return;

    // The count may have changed since the build; the smaller one keeps i inside row 0, as index
    // m_gridPoints is already the first element of row 1.
    const int points = std::min(PointsCount(), m_gridPoints);
    const int built = static_cast<int>(SingleVisualizers().size());
    for (int i = 0; i < points && i < built; ++i) {
        if (SingleVisualizerBase* element = Element(i)) {
            element->SetValue(ValueScale() * PointValue(i));
        } else {
            platform::Log::Error("Missing single visualizer at index: {}", i);
        }
    }

    timer += delta;
    if (timer > m_depthRefreshDelay) {
        // Subtracting the delay keeps the overshoot: with a delay of 0.1 s, a timer of 0.12 goes
        // on from 0.02. A frame makes at most one shift.
        timer -= m_depthRefreshDelay;
        DeptthRefresh();
    }
}

void PlaneVisualizer::DeptthRefresh() {
    platform::Log::Info("DeptthRefresh()");
    const int points = m_gridPoints;
    if (m_gridRows < 1) return;
    // Stored before the loop below, so row 1 takes this snapshot in the same shift.
    for (int i = 0; i < points; ++i) m_planeValues[static_cast<std::size_t>(i)] = PointValue(i);
    // Back to front, so each row is copied before it is overwritten; front to back would spread
    // row 0 over the whole grid. With 4 points, entry 9 (row 2, point 1) takes entry 5.
    for (int r = m_gridRows - 1; r >= 1; --r) {
        for (int i = 0; i < points; ++i) {
            const std::size_t at = static_cast<std::size_t>(r * points + i);
            m_planeValues[at] = m_planeValues[at - static_cast<std::size_t>(points)];
            if (SingleVisualizerBase* element = Element(r * points + i)) {
                // The buffer holds unscaled values: the scale affects only what the element shows,
                // while the gradient is read at the raw value.
                element->SetValue(ValueScale() * m_planeValues[at]);
                element->SetColor(ColorGradient().Evaluate(m_planeValues[at]));
            }
        }
    }
}

void PlaneVisualizer::DescribeFields(platform::FieldList& fields) {
    AdvancedVisualizerBase::DescribeFields(fields);
    fields.Heading("");
    fields.Add("m_visualizerSampleOffset", m_visualizerSampleOffset);
    fields.Add("m_visualizerRowOffset", m_visualizerRowOffset);
    fields.Add("m_depth", m_depth);
    fields.Add("m_depthRefreshDelay", m_depthRefreshDelay);
}

}  // namespace kelno
