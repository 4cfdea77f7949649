#pragma once
// A chord as intervals over a root counted from the key's root, so one
// progression reads the same in any key.
#include <vector>

namespace kelno::composer {

struct Chord {
    int Root = 0;                // semitones above the key's root
    std::vector<int> Intervals;  // semitones above the chord's root, ascending, starting with 0

    static Chord Major(int root) { return {root, {0, 4, 7}}; }
    static Chord Minor(int root) { return {root, {0, 3, 7}}; }
    static Chord Major7(int root) { return {root, {0, 4, 7, 11}}; }
    static Chord Minor7(int root) { return {root, {0, 3, 7, 10}}; }
    static Chord Dominant7(int root) { return {root, {0, 4, 7, 10}}; }
};

}  // namespace kelno::composer
