/*
 * Draws a one-line progress bar by rewriting the same terminal line, and blanks that line again
 * when asked.
 */
#include "ImportProgress.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

ImportProgress::ImportProgress(std::string label)
    : m_label(std::move(label)), m_terminal(isatty(fileno(stderr)) != 0) {}

void ImportProgress::Show(double fraction) {
    if (!m_terminal) return;
    const int percent = std::clamp(static_cast<int>(fraction * 100.0), 0, 100);
    if (percent == m_shown) return;
    m_shown = percent;
    constexpr int c_width = 30;
    // Integer division rounds down: 45 percent fills 13 of 30 cells.
    const int filled = percent * c_width / 100;
    fmt::print(stderr, "\r{} [{}{}] {:3}%", m_label, std::string(static_cast<std::size_t>(filled), '#'),
               std::string(static_cast<std::size_t>(c_width - filled), ' '), percent);
    std::fflush(stderr);
}

void ImportProgress::Clear() {
    if (!m_terminal || m_shown < 0) return;
    // What follows the label takes 38 columns, so 40 spaces cover it.
    fmt::print(stderr, "\r{}\r", std::string(m_label.size() + 40, ' '));
    std::fflush(stderr);
    m_shown = -1;
}
