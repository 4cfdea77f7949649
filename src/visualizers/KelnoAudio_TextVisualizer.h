#pragma once
// Shows the events of the window as text on the world label of its object,
// rewritten every frame: one entry per event, each followed by a space. An
// entry is the event's normalized value in the shortest form that reads back
// as the same number ("0.25", "1"). An empty window, or no stream, shows an
// empty text. The label is not added when missing: the component then
// drives nothing.
#include "platform/core/Ref.h"
#include "platform/render/WorldLabel.h"
#include "visualizers/KelnoAudioVisualizer.h"

#include <string>

namespace kelno {

class KelnoAudio_TextVisualizer : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    // The text form of one event.
    static std::string EventText(const KelnoDataCell& event);

    platform::WorldLabel* TextMesh() const { return m_textMesh.Get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    platform::Ref<platform::WorldLabel> m_textMesh;
};

}  // namespace kelno
