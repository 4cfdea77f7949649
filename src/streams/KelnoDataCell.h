#pragma once
// One timed cell of a data stream. Cells are plain values: a stream's event
// lists hold copies, and nothing compares cells by identity.

namespace kelno {

class KelnoDataCell {
public:
    KelnoDataCell() = default;
    KelnoDataCell(float timeStamp, float value, float secondaryValue)
        : TimeStamp(timeStamp), Value(value), SecondaryValue(secondaryValue) {}

    bool operator==(const KelnoDataCell&) const = default;

    float TimeStamp = 0.0f;  // seconds from the start of the song
    float Value = 0.0f;
    float SecondaryValue = 0.0f;
};

}  // namespace kelno
