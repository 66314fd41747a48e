#pragma once
#include <array>
#include <cstddef>

namespace sb {

// Chooses the render scale of the 3D scene (its buffers' size against the window's;
// the interface stays at the window's) from measured frame times, so a slow renderer
// holds its frame rate by drawing fewer pixels. Frames are measured through a level
// and the choice is made between levels only, so the picture never changes in play.
// Hysteresis keeps it from see-sawing: it steps down when the level's median frame
// overran the budget, and up only when the next scale up is predicted (frame time
// growing with the pixels, which overstates it) to fit well inside the budget. A
// smaller scale that measured no faster than a larger one had (the stretch to the
// window can cost what the pixels saved, as on a software renderer) is left for the
// fastest of those at once, and not tried again while it measures no worse.
class SceneScaleChooser {
public:
    // From full size down; the scale is always one of these.
    static constexpr std::array<float, 5> kScales{1.0f, 0.85f, 0.7f, 0.6f, 0.5f};

    float budgetSeconds = 1.0f / 60.0f;
    // Steps down when the median frame is longer than the budget times this.
    float overrun = 1.05f;
    // Steps up when the next scale's predicted frame is within the budget times this.
    float headroom = 0.8f;
    // A level with fewer measured frames than this keeps its scale.
    int minFrames = 120;
    // Longer frames (a load, a pause in the background) are not play: not measured.
    float gapSeconds = 0.25f;

    // One frame's measured time (start to start), in seconds.
    void AddFrame(float seconds);
    // Between levels: the scale for the next one, from the frames measured since the
    // last call (then forgotten).
    float Choose();
    float Scale() const { return kScales[index]; }
    // The median of the frames the last Choose looked at (0 when it had too few), and their count.
    float LastMedian() const { return lastMedian; }
    size_t LastFrames() const { return lastFrames; }

private:
    // The latest frames of the level, oldest overwritten first.
    std::array<float, 1024> frames{};
    size_t count = 0, next = 0;
    size_t index = 0;
    float lastMedian = 0;
    size_t lastFrames = 0;
    // The median last measured at each scale; 0 where none was.
    std::array<float, kScales.size()> measured{};
};

} // namespace sb
