// Gallery stations of the multi-point layouts, fed by the live spectrum.
#include "platform/render/LineRenderer.h"
#include "platform/render/Primitives.h"
#include "scenes/Showcase.h"
#include "scenes/ShowcaseParts.h"
#include "visualizers/multipoint/CircleVisualizer.h"
#include "visualizers/multipoint/PlaneVisualizer.h"
#include "visualizers/multipoint/RingVisualizer.h"
#include "visualizers/multipoint/StackAdvancedVisualiser.h"

namespace kelno {
using namespace platform;

namespace {

// A bar standing on the floor that grows upwards with its value.
ObjectTemplate BarTemplate(const Vector3& footprint, float heightPerValue) {
    // Footprint and height are captured by value, because the setup function is kept in the
    // template and may run after this call has ended. The footprint's y is the height at value 0,
    // so a silent bar remains as a thin slab.
    return ShowcaseParts::ElementTemplate("Bar", Primitives::Cube(), Color::White(),
                                          [footprint, heightPerValue](SingleVisualizerGameObject& bar) {
                                              bar.SetBaseScale(footprint);
                                              bar.SetScaleChange({0, heightPerValue, 0});
                                              // The cube grows about its centre: lifting it by half keeps its foot
                                              // down.
                                              bar.SetBasePosition({0, footprint.y * 0.5f, 0});
                                              // With a footprint height of 0.08 and 3.0 per value,
                                              // a value of 0.5 gives a height of 0.08 + 1.5 = 1.58
                                              // and a centre at 0.04 + 0.75 = 0.79. That is half
                                              // the height, so the foot stays at 0.
                                              bar.SetPositionChange({0, heightPerValue * 0.5f, 0});
                                          });
}

}  // namespace

// Appends the stations circle, ring, stack and plane. In each builder the layout is configured
// first and connected to the live spectrum last.
void AddLayoutStations(std::vector<ShowcaseStation>& stations) {
    stations.push_back({"circle", "CircleVisualizer", "the live spectrum pushes a closed line outwards",
                        [](ShowcaseContext& c, SceneObject& root) {
                            SceneObject& circle = c.Scene.CreateObject("Circle", &root);
                            circle.GetTransform().SetLocalPosition({0, 2.2f, 0});
                            // The line is added before the visualizer, which is handed its address
                            // below.
                            auto& line = circle.AddComponent<LineRenderer>();
                            line.SetWidths(0.08f, 0.08f);
                            // Without the loop the line would stay open between the last of the 64
                            // points and the first.
                            line.SetLoop(true);
                            line.GetMaterial().SetMainColor({0.4f, 0.9f, 1.0f, 1});
                            auto& v = circle.AddComponent<CircleVisualizer>();
                            v.SetLineRenderer(&line);
                            v.SetPointsCount(64);
                            v.SetRadius(1.4f);
                            v.SetMaxValue(2.4f);
                            ShowcaseParts::ShowLiveSpectrum(v, c, 90.0f);
                        }});
    stations.push_back({"ring", "RingVisualizer",
                        "the live spectrum raises 32 bars on a circle, each turned to its angle",
                        [](ShowcaseContext& c, SceneObject& root) {
                            SceneObject& ring = c.Scene.CreateObject("Ring", &root);
                            ring.GetTransform().SetLocalPosition({0, -0.5f, 0.5f});
                            auto& v = ring.AddComponent<RingVisualizer>();
                            // The bar's 0.6 side lies along z, the direction of the ring's radius,
                            // so it points outwards once the bar is turned.
                            v.SetSingleVisualizerPrefab(BarTemplate({0.42f, 0.08f, 0.6f}, 3.0f));
                            // At radius 3 the circle is about 18.8 long, so 32 bars stand some
                            // 0.59 apart and a width of 0.42 leaves a gap. Many more bars would
                            // overlap.
                            v.SetPointsCount(32);
                            // The radius is a vector: a point starts 3 units along z and is turned
                            // from there to its angle.
                            v.SetRingRadius({0, 0, 3.0f});
                            ShowcaseParts::ShowLiveSpectrum(v, c, 56.0f);
                        }});
    stations.push_back({"stack", "StackAdvancedVisualiser",
                        "28 bars, each a step higher, further round and larger: a spiral the live spectrum stretches",
                        [](ShowcaseContext& c, SceneObject& root) {
                            SceneObject& stack = c.Scene.CreateObject("Stack", &root);
                            stack.GetTransform().SetLocalPosition({0, -0.2f, 0.5f});
                            auto& v = stack.AddComponent<StackAdvancedVisualiser>();
                            v.SetSingleVisualizerPrefab(ShowcaseParts::ElementTemplate(
                                "Bar", Primitives::Cube(), Color::White(), [](SingleVisualizerGameObject& bar) {
                                    // Pointing out from the spiral's axis and growing outwards from its inner end.
                                    bar.SetBaseScale({0.3f, 0.16f, 0.3f});
                                    bar.SetScaleChange({0, 0, 1.4f});
                                    bar.SetBasePosition({0, 0, 0.75f});
                                    // Half the growth in length goes into the position, which
                                    // fixes the inner end. At value 0 it lies at 0.75 - 0.15 =
                                    // 0.6; at value 1 the length is 1.7 and the centre 1.45, so it
                                    // lies at 1.45 - 0.85 = 0.6 again.
                                    bar.SetPositionChange({0, 0, 0.7f});
                                }));
                            v.SetPointsCount(28);
                            v.SetPositionChange({0, 0.14f, 0});
                            // Fourteen bars make a full turn, so the 28 bars wind round twice. A
                            // bar stands directly above the one 14 places earlier, 14 × 0.14 =
                            // 1.96 higher.
                            v.SetRotationChange({0, 360.0f / 14.0f, 0});
                            v.SetBaseScale({1.1f, 1.1f, 1.1f});
                            // The last bar reaches a scale of 1.1 + 27 × 0.025 = 1.775.
                            v.SetScaleChange({0.025f, 0.025f, 0.025f});
                            ShowcaseParts::ShowLiveSpectrum(v, c, 40.0f);
                        }});
    stations.push_back({"plane", "PlaneVisualizer",
                        "the live spectrum raises the front row; every 0.07 s the rows behind take the row in front",
                        [](ShowcaseContext& c, SceneObject& root) {
                            // The point count also enters the centring below: 23 gaps of 0.42 span
                            // 9.66, so the plane starts at x = -4.83 and ends at 4.83.
                            constexpr int c_points = 24;
                            constexpr int c_rows = 14;
                            const Vector3 sample{0.42f, 0, 0};
                            // Rows are added away from the camera, from z = -2.8 to -2.8 + 13 ×
                            // 0.5 = 3.7.
                            const Vector3 row{0, 0, 0.5f};
                            SceneObject& plane = c.Scene.CreateObject("Plane", &root);
                            // Centred on the floor, the front row nearest the camera.
                            plane.GetTransform().SetLocalPosition(Vector3(0, -0.5f, -2.8f) -
                                                                  sample * ((c_points - 1) * 0.5f));
                            auto& v = plane.AddComponent<PlaneVisualizer>();
                            // Width and depth stay below the spacings of 0.42 and 0.5, which keeps
                            // the bars apart.
                            v.SetSingleVisualizerPrefab(BarTemplate({0.34f, 0.06f, 0.42f}, 2.4f));
                            v.SetPointsCount(c_points);
                            v.SetDepth(c_rows);
                            // A value needs 13 steps to get from the front row to the last, about
                            // 0.91 s.
                            v.SetDepthRefreshDelay(0.07f);
                            v.SetVisualizerSampleOffset(sample);
                            v.SetVisualizerRowOffset(row);
                            ShowcaseParts::ShowLiveSpectrum(v, c, 30.0f);
                        }});
}

}  // namespace kelno
