/*
 * Keeps one process-wide label list that DrawLabel appends to and Clear empties by resetting a
 * count, leaving the slots and their strings for reuse.
 */
#include "engine/ui/ImmediateGui.h"

namespace sb {
namespace {
struct State {
    std::vector<ImmediateGui::Label> labels;
    size_t used = 0; // labels are reused frame to frame so drawing does not allocate
    Vec2 screen{540, 960};
};
State& S() {
    static State s;
    return s;
}
} // namespace

void ImmediateGui::DrawLabel(const ScreenRect& rect, std::string_view text, const LabelStyle& style) {
    State& s = S();
    if (s.used == s.labels.size()) s.labels.emplace_back();
    Label& l = s.labels[s.used++];
    l.rect = rect;
    l.text.assign(text.data(), text.size());
    l.style = style;
}

size_t ImmediateGui::LabelCount() { return S().used; }
// Keep index below LabelCount: at() checks against all the slots kept, including those beyond the
// current count.
const ImmediateGui::Label& ImmediateGui::LabelAt(size_t index) { return S().labels.at(index); }

void ImmediateGui::Clear() { S().used = 0; }

Vec2 ImmediateGui::ScreenSize() { return S().screen; }
void ImmediateGui::SetScreenSize(Vec2 size) { S().screen = size; }

} // namespace sb
