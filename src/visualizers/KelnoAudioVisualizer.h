#pragma once
// Base of every audio-reactive component: binds one data stream and one audio
// player, and hands subclasses the stream's window up to the player's
// playback time.
//
// The window lives in the stream, not here: components that share a stream
// share its clock, so the first reader in a frame moves the window and the
// others, reading at the same playback time, find the same events. Reading
// twice in a frame is therefore harmless.
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "streams/KelnoData_Scriptable.h"

#include <memory>
#include <string>
#include <vector>

namespace kelno {

class KelnoAudioVisualizer : public platform::Behaviour {
public:
    void DescribeFields(platform::FieldList& fields) override;
    using Stream = std::shared_ptr<KelnoData_Scriptable>;
    using EventList = std::vector<KelnoDataCell>;

    platform::AudioPlayer* AudioPlayer() const { return m_audioSource.Get(); }
    void SetAudioPlayer(platform::AudioPlayer* player) { m_audioSource = player; }

    const Stream& DataStream() const { return m_dataStream; }
    // An absent stream is ignored: the binding stays as it was.
    void SetDataStream(Stream stream);

    const std::string& NameExtension() const { return m_nameExtension; }
    void SetNameExtension(std::string extension) { m_nameExtension = std::move(extension); }

    float TimeOffset() const { return m_timeOffset; }
    void SetTimeOffset(float seconds) { m_timeOffset = seconds; }

    // The current window, raw and normalized; nullptr when no stream is bound.
    // With a player set, reading first moves the window to its playback time.
    const EventList* Events();
    const EventList* NormalizedEvents();

    // Binds the stream's own event lists; an absent stream unbinds.
    void SetData(Stream data);
    void SetAudio(platform::AudioPlayer* audio) { m_audioSource = audio; }
    void Setup(platform::AudioPlayer* source, Stream data);

    // Run after settings were changed from outside (what an editor does after
    // every edit): re-binds the stream's lists. Subclasses add their own steps.
    virtual void OnValidate();

protected:
    void OnFrame() override;

    platform::Ref<platform::AudioPlayer> m_audioSource;

private:
    Stream m_dataStream;
    std::string m_nameExtension;
    const EventList* m_events = nullptr;
    const EventList* m_normalizedEvents = nullptr;
    float m_timeOffset = 0.0f;
};

}  // namespace kelno
