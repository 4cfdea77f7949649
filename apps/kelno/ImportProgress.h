#pragma once
// A progress bar on the error stream, drawn only when it is a terminal, so
// piped and logged output stays one clean line per song.
#include <string>

class ImportProgress {
public:
    explicit ImportProgress(std::string label);
    // fraction 0..1; redraws only when the shown percentage changes.
    void Show(double fraction);
    void Clear();

private:
    std::string m_label;
    bool m_terminal = false;
    int m_shown = -1;
};
