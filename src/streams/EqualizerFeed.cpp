#include "streams/EqualizerFeed.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/inspect/FieldList.h"

#include <algorithm>
#include <cmath>

namespace kelno {

void EqualizerFeed::SetSamplesCount(int count) {
    m_samplesCount = count;
    if (m_created) m_samples.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0f);
}

void EqualizerFeed::SetScriptableOutput(std::shared_ptr<KelnoData_Scriptable> output) {
    m_scriptableOutput = std::move(output);
    // Outside manual mode ClearSamples does nothing and the cells would pile up frame after frame.
    if (m_created) PrepareOutput();
}

void EqualizerFeed::OnCreate() {
    m_created = true;
    m_samples.assign(static_cast<std::size_t>(std::max(m_samplesCount, 0)), 0.0f);
    PrepareOutput();
}

void EqualizerFeed::PrepareOutput() {
    if (!m_scriptableOutput) return;
    // Minimum and maximum are replaced by the first frame's samples.
    m_scriptableOutput->SetManualOverride(true);
    m_scriptableOutput->SetMaxValue(static_cast<float>(m_samplesCount));
    m_scriptableOutput->SetMinValue(0.0f);
}

void EqualizerFeed::GetSpectrumAudioSource() {
    if (platform::AudioPlayer* player = m_audioSource.Get()) player->GetSpectrumData(m_samples);
}

void EqualizerFeed::OnFrame() {
    if (!m_scriptableOutput) return;
    KelnoData_Scriptable& output = *m_scriptableOutput;
    GetSpectrumAudioSource();
    platform::Log::Info("Clear Samples | {}", Owner().Name());
    output.ClearSamples();
    // Every band at time 0: one by one through AddSample each would go to the
    // front, so the list is built highest band first, in one pass.
    m_cells.clear();
    for (int k = static_cast<int>(m_samples.size()) - 1; k >= 0; --k) {
        // Higher bands carry less energy; the weight lifts them into view.
        const float weighted = m_samples[static_cast<std::size_t>(k)] * (std::sqrt(static_cast<float>(k)) + 1.0f);
        m_cells.emplace_back(0.0f, static_cast<float>(k) + 0.5f, std::min(1.0f, weighted));
    }
    output.AppendSamples(m_cells);
    output.ManualDataToSampleTransform();
    platform::Log::Info("Repopulated | {} Count: {}", Owner().Name(), output.NormalizedEvents().size());
}

void EqualizerFeed::DescribeFields(platform::FieldList& fields) {
    fields.Add<int>(
        "m_samplesCount", [this] { return m_samplesCount; }, [this](const int& count) { SetSamplesCount(count); },
        {1.0f, 1024.0f});
    fields.AddReference("m_audioSource", m_audioSource);
    fields.AddReference("m_scriptableOutput",
                        [this] { return m_scriptableOutput ? m_scriptableOutput->Name() : std::string(); });
}

}  // namespace kelno
