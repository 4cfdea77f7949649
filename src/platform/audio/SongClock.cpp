#include "platform/audio/SongClock.h"

#include <algorithm>
#include <cmath>

namespace platform {

void SongClock::Reset() {
    m_reports.clear();
    m_frames = 0.0;
    m_lastNow = 0.0;
    m_running = false;
    m_holding = false;
    m_interval = 0.0;
}

double SongClock::SnapFrames() const { return std::max(m_settings.SnapSeconds, 2.5 * m_interval) * m_settings.Rate; }

double SongClock::Horizon() const {
    return m_reports.back().At + std::max(m_settings.HoldAfterSeconds, 3.0 * m_interval);
}

void SongClock::Report(double at, double frames) {
    if (!m_reports.empty()) {
        // A gap of a second is a stall, not the device's pace.
        const double gap = at - m_reports.back().At;
        if (gap >= 0.0 && gap < 1.0) m_interval = m_interval > 0.0 ? m_interval + (gap - m_interval) * 0.05 : gap;
        // A report far off the line so far starts a new line: mixing the two
        // would tilt the fit for a whole window.
        if (std::fabs(frames - TargetAt(at)) > SnapFrames()) m_reports.clear();
    }
    m_reports.push_back({at, frames});
    // The line needs as many reports from a device with large buffers as from one with small.
    const double window = std::max(m_settings.WindowSeconds, 64.0 * m_interval);
    while (m_reports.size() > 2 && m_reports.front().At < at - window) m_reports.pop_front();
    Fit();
}

void SongClock::Fit() {
    // Least squares around the means, so large times lose no precision.
    const auto n = static_cast<double>(m_reports.size());
    m_meanAt = 0.0;
    m_meanFrames = 0.0;
    for (const Sample& s : m_reports) {
        m_meanAt += s.At;
        m_meanFrames += s.Frames;
    }
    m_meanAt /= n;
    m_meanFrames /= n;
    m_slope = m_settings.Rate;
    // Over a short span the jitter of the reports outweighs any drift: keep the nominal rate.
    const double span = m_reports.back().At - m_reports.front().At;
    if (m_reports.size() < 8 || span < 0.25) return;
    double tt = 0.0, tf = 0.0;
    for (const Sample& s : m_reports) {
        tt += (s.At - m_meanAt) * (s.At - m_meanAt);
        tf += (s.At - m_meanAt) * (s.Frames - m_meanFrames);
    }
    const double drift = m_settings.MaxDrift * m_settings.Rate;
    m_slope = std::clamp(tf / tt, m_settings.Rate - drift, m_settings.Rate + drift);
}

double SongClock::TargetAt(double now) const {
    if (m_reports.empty()) return 0.0;
    return m_meanFrames + m_slope * (std::min(now, Horizon()) - m_meanAt);
}

double SongClock::FramesAt(double now) {
    if (m_reports.empty()) return m_frames;
    const double target = TargetAt(now);
    if (!m_running) {
        m_running = true;
        m_lastNow = now;
        m_frames = std::max(m_frames, target);
        return m_frames;
    }
    if (now <= m_lastNow) return m_frames;
    // The clock runs at the device's rate, and no further than the line does.
    const double horizon = Horizon();
    const double ran = std::max(0.0, std::min(now, horizon) - std::min(m_lastNow, horizon));
    const double elapsed = now - m_lastNow;
    m_lastNow = now;
    const double predicted = m_frames + ran * m_slope;
    const double error = target - predicted;
    const double snap = SnapFrames();
    if (error < -snap) m_holding = true;
    if (m_holding && target < m_frames) return m_frames;  // the sound fell behind: wait for it
    m_holding = false;
    if (error > snap) {
        m_frames = target;
    } else {
        const double limit = m_settings.MaxSlew * elapsed * m_settings.Rate;
        const double share = std::min(1.0, elapsed / std::max(m_settings.CorrectionSeconds, 1e-6));
        m_frames = std::max(m_frames, predicted + std::clamp(error * share, -limit, limit));
    }
    return m_frames;
}

}  // namespace platform
