// Gallery stations of the multi-point layouts, fed by the live spectrum.
#include "platform/render/LineRenderer.h"
#include "scenes/Showcase.h"
#include "visualizers/multipoint/CircleVisualizer.h"

namespace kelno {
using namespace platform;

void AddLayoutStations(std::vector<ShowcaseStation>& stations) {
    stations.push_back({"circle", "CircleVisualizer", "the live spectrum pushes a closed line outwards",
                        [](ShowcaseContext& c, SceneObject& root) {
                            SceneObject& circle = c.Scene.CreateObject("Circle", &root);
                            circle.GetTransform().SetLocalPosition({0, 2.2f, 0});
                            auto& line = circle.AddComponent<LineRenderer>();
                            line.SetWidths(0.08f, 0.08f);
                            line.GetMaterial().SetMainColor({0.4f, 0.9f, 1.0f, 1});
                            auto& v = circle.AddComponent<CircleVisualizer>();
                            v.SetLineRenderer(&line);
                            v.SetPointsCount(64);
                            v.SetRadius(1.6f);
                            v.SetMaxValue(1.4f);
                            v.SetFalloffSpeed(2.0f);
                            v.SetAudioPlayer(&c.Song);
                            v.SetDataStream(c.LiveSpectrum);
                        }});
}

}  // namespace kelno
