#include "engine/render/SceneScaleChooser.h"

#include <algorithm>
#include <cmath>

namespace sb {

void SceneScaleChooser::AddFrame(float seconds) {
    if (!(seconds > 0) || seconds > gapSeconds) return;
    frames[next] = seconds;
    next = (next + 1) % frames.size();
    count = std::min(count + 1, frames.size());
}

float SceneScaleChooser::Choose() {
    lastFrames = count;
    lastMedian = 0;
    if (count < static_cast<size_t>(std::max(minFrames, 1))) {
        count = next = 0;
        return Scale();
    }
    std::array<float, 1024> sorted = frames;
    std::nth_element(sorted.begin(), sorted.begin() + count / 2, sorted.begin() + count);
    const float median = sorted[count / 2];
    lastMedian = median;
    count = next = 0;
    measured[index] = median;
    const float current = kScales[index];
    size_t best = index; // the larger scale that measured fastest, if one did no worse than this
    for (size_t i = 0; i < index; ++i)
        if (measured[i] > 0 && measured[i] <= median && (best == index || measured[i] < measured[best])) best = i;
    if (best != index) {
        index = best; // smaller, and no faster
    } else if (median > budgetSeconds * overrun && index + 1 < kScales.size()) {
        // The scale that would just fit if all of the frame were fill (it is not, so
        // this cuts too little rather than too much); at least one step down, never to
        // a scale that measured no faster than this one does now.
        const float fits = current * std::sqrt(budgetSeconds / median);
        size_t to = index + 1;
        while (to + 1 < kScales.size() && kScales[to] > fits) ++to;
        while (to > index && measured[to] > 0 && measured[to] >= median) --to;
        index = to;
    } else if (index > 0) {
        const float up = kScales[index - 1];
        if (median * (up / current) * (up / current) <= budgetSeconds * headroom) --index;
    }
    return Scale();
}

} // namespace sb
