#include "platform/audio/SongClock.h"

#include <algorithm>
#include <cmath>

namespace platform {

void SongClock::Reset() {
    m_reports.clear();
    m_frames = 0.0;
    m_lastNow = 0.0;
    m_running = false;
}

void SongClock::Report(double at, double frames) {
    // A report far off the line so far starts a new line: mixing the two
    // would tilt the fit for a whole window.
    if (!m_reports.empty() && std::fabs(frames - TargetAt(at)) > m_settings.SnapSeconds * m_settings.Rate)
        m_reports.clear();
    m_reports.push_back({at, frames});
    while (m_reports.size() > std::max<std::size_t>(m_settings.Window, 1)) m_reports.pop_front();
}

double SongClock::TargetAt(double now) const {
    if (m_reports.empty()) return 0.0;
    const Sample& last = m_reports.back();
    double slope = m_settings.Rate;
    double level = last.Frames;  // the line's value at `last.At`
    if (m_reports.size() >= 4) {
        // Least squares around the means, so large times lose no precision.
        double meanT = 0.0, meanF = 0.0;
        for (const Sample& s : m_reports) {
            meanT += s.At;
            meanF += s.Frames;
        }
        meanT /= static_cast<double>(m_reports.size());
        meanF /= static_cast<double>(m_reports.size());
        double tt = 0.0, tf = 0.0;
        for (const Sample& s : m_reports) {
            tt += (s.At - meanT) * (s.At - meanT);
            tf += (s.At - meanT) * (s.Frames - meanF);
        }
        if (tt > 1e-9) slope = std::clamp(tf / tt, m_settings.Rate * 0.9, m_settings.Rate * 1.1);
        level = meanF + slope * (last.At - meanT);
    }
    const double ahead = std::clamp(now - last.At, 0.0, m_settings.MaxExtrapolationSeconds);
    return level + slope * ahead + (now < last.At ? slope * (now - last.At) : 0.0);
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
    const double elapsed = now - m_lastNow;
    if (elapsed <= 0.0) return m_frames;
    m_lastNow = now;
    const double predicted = m_frames + elapsed * m_settings.Rate;
    const double error = target - predicted;
    const double snap = m_settings.SnapSeconds * m_settings.Rate;
    if (error > snap) {
        m_frames = target;
    } else if (target < m_frames - snap * 0.5) {
        // The device has fallen behind (stalled): wait for it rather than run on.
    } else {
        const double limit = m_settings.MaxSlew * elapsed * m_settings.Rate;
        const double share = std::min(1.0, elapsed / std::max(m_settings.CorrectionSeconds, 1e-6));
        m_frames = predicted + std::clamp(error * share, -limit, limit);
    }
    return m_frames;
}

}  // namespace platform
