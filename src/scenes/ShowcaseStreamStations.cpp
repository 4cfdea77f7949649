// Gallery station of the live spectrum feed, the stream the layouts read.
#include "platform/render/LineRenderer.h"
#include "scenes/Showcase.h"
#include "scenes/ShowcaseSpectrumLine.h"

namespace kelno {
using namespace platform;

void AddStreamStations(std::vector<ShowcaseStation>& stations) {
    stations.push_back({"feed", "EqualizerFeed",
                        "64 bands of the playing song every frame: raw (violet) and, lifted, the stream's cells (cyan)",
                        [](ShowcaseContext& c, SceneObject& root) {
                            // Both lines hang under this object without an offset of their own, so
                            // they share one origin and can be compared point by point.
                            SceneObject& graph = c.Scene.CreateObject("Spectrum", &root);
                            graph.GetTransform().SetLocalPosition({0, -0.35f, 0});
                            // Captures by reference, which is fine because it is called only
                            // within this build function.
                            auto line = [&](const char* name, const Color& color, float width) -> LineRenderer& {
                                SceneObject& object = c.Scene.CreateObject(name, &graph);
                                auto& renderer = object.AddComponent<LineRenderer>();
                                renderer.SetWidths(width, width);
                                renderer.GetMaterial().SetMainColor(color);
                                return renderer;
                            };
                            LineRenderer& raw = line("Raw Bands", {0.7f, 0.45f, 1.0f, 1}, 0.06f);
                            LineRenderer& stream = line("Stream Cells", {0.35f, 0.95f, 1.0f, 1}, 0.09f);
                            // Added last, as it needs both renderers. A band position of 0 to 1
                            // runs from x = -5 to 5, and a loudness of 1 stands 4.5 above the base
                            // line, at y = 4.15 under the station's root.
                            graph.AddComponent<ShowcaseSpectrumLine>().Configure(&c.Feed, &stream, &raw, {10.0f, 4.5f});
                        }});
}

}  // namespace kelno
