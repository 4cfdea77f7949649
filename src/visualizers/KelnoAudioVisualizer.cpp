/*
 * Moves the bound stream's clock to the playback time and hands out pointers to event lists that
 * the stream owns. Binding goes through SetData, whichever method starts it. Each move runs from
 * the stream's own clock to the new time, so a repeated read gives equal bounds and changes
 * nothing.
 */
#include "visualizers/KelnoAudioVisualizer.h"

#include "platform/inspect/FieldList.h"

namespace kelno {

void KelnoAudioVisualizer::SetDataStream(Stream stream) {
    if (stream) SetData(std::move(stream));
}

void KelnoAudioVisualizer::SetData(Stream data) {
    m_dataStream = std::move(data);
    // Without a stream the old list pointers stay, so readers must test m_dataStream before
    // returning them.
    if (m_dataStream) {
        m_events = &m_dataStream->Events();
        m_normalizedEvents = &m_dataStream->NormalizedEvents();
    }
}

void KelnoAudioVisualizer::Setup(platform::AudioPlayer* source, Stream data) {
    m_audioSource = source;
    SetData(std::move(data));
}

void KelnoAudioVisualizer::OnValidate() { SetData(m_dataStream); }

const KelnoAudioVisualizer::EventList* KelnoAudioVisualizer::Events() {
    if (!m_dataStream) return nullptr;
    if (platform::AudioPlayer* player = m_audioSource.Get()) {
        const float time = player->Time();
        m_dataStream->SetTimeRange(m_dataStream->CurrentTimeStamp(), time);
        // A looped stream may leave its clock at the wrapped time, say 2 for 12 with a duration of
        // 10. Storing 12 makes a second read at 12 an empty step.
        m_dataStream->SetCurrentTimeStamp(time);
    }
    return m_events;
}

const KelnoAudioVisualizer::EventList* KelnoAudioVisualizer::NormalizedEvents() {
    if (!m_dataStream) return nullptr;
    m_dataStream->SetTimeStamp(m_audioSource.Get());
    return m_normalizedEvents;
}

void KelnoAudioVisualizer::OnFrame() {
    platform::AudioPlayer* player = m_audioSource.Get();
    if (!m_dataStream || !player) return;
    if (!player->IsPlaying() && m_dataStream->Active()) {
        m_dataStream->ResetProgress();
        return;
    }
    const float time = player->Time() + m_timeOffset;
    m_dataStream->SetTimeRange(m_dataStream->CurrentTimeStamp(), time);
    m_dataStream->SetCurrentTimeStamp(time);
}

void KelnoAudioVisualizer::DescribeFields(platform::FieldList& fields) {
    fields.SetEditHook([this] { OnValidate(); });
    fields.AddReference("m_audioSource", m_audioSource);
    fields.AddReference("m_dataStream", [this] { return m_dataStream ? m_dataStream->Name() : std::string(); });
    fields.Add("m_nameExtension", m_nameExtension);
    fields.Add("m_timeOffset", m_timeOffset);
}

}  // namespace kelno
