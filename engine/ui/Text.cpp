/*
 * Breaks a string into lines, shrinks the font until they fit a rectangle, then draws them or
 * reports the box they fill. Fit owns the one cached layout: it runs Layout at falling sizes and
 * keeps the lines, their widths and the size it stopped at. Drawing, DrawnRect and FittedSize all
 * go through it, so asking again with the same inputs measures nothing.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Draw2D.h"

namespace fw {

// Empty text gives one empty line, and a trailing newline adds an empty line at the end. A
// maxWidthPx of 0 or less turns wrapping off.
std::vector<std::string> Text::Layout(const std::string& text, float sizePx, float maxWidthPx) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (maxWidthPx <= 0 || Draw2D::MeasureText(para, sizePx).x <= maxWidthPx) {
            lines.push_back(para);
        } else {
            // Greedy: take words while the line fits; the blank where a line breaks is dropped.
            std::string line;
            bool empty = true;
            std::size_t pos = 0;
            while (pos <= para.size()) {
                std::size_t sp = para.find(' ', pos);
                std::string word = para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
                std::string candidate = empty ? word : line + " " + word;
                // A word wider than the limit is not split but sticks out of its line, which Fit
                // answers by shrinking. Testing line.empty() keeps a leading blank from producing
                // an empty line before the first word.
                if (!empty && !line.empty() && Draw2D::MeasureText(candidate, sizePx).x > maxWidthPx) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                empty = false;
                if (sp == std::string::npos) break;
                pos = sp + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// The result refers to the single cache, so a later call with other inputs overwrites it. Anything
// new that affects the layout must join the comparison below, or stale lines come back.
const Text::LayoutCache& Text::Fit(const Rect2D& r, float size) const {
    LayoutCache& c = layout_;
    if (c.size == size && c.width == r.width && c.height == r.height && c.wrap == wrap && c.text == text)
        return c;
    c.text = text;
    c.size = size;
    c.width = r.width;
    c.height = r.height;
    c.wrap = wrap;
    const float floor = size * kMinFit;
    float s = size;
    for (int step = 0;; ++step) {
        c.lines = Layout(text, s, wrap ? r.width : 0.0f);
        c.widths.clear();
        float widest = 0;
        for (const std::string& line : c.lines) {
            c.widths.push_back(Draw2D::MeasureText(line, s).x);
            widest = std::max(widest, c.widths.back());
        }
        const float total = Draw2D::LineHeight(s) * static_cast<float>(c.lines.size());
        float f = 1.0f;
        const float room = r.width * kWidthSlack;
        if (r.width > 0 && widest > room + 0.5f) f = std::min(f, room / widest);
        // Height counts only from two lines up: a single line is not shrunk for being too tall.
        if (c.lines.size() > 1 && r.height > 0 && total > r.height + 0.5f) f = std::min(f, r.height / total);
        // Leaving before s changes keeps lines and widths measured at the size stored as fitted.
        // Otherwise a factor of 0.5 is held to 0.8 (40 px becomes 32), and 0.99 is lowered to 0.97
        // so that steps do not become tiny.
        if (f >= 1.0f || s <= floor || step == 12) break;
        // Shrinking re-wraps: the lines change, so close in by steps rather than in one jump.
        s = std::max(floor, s * std::clamp(f, 0.8f, 0.97f));
    }
    c.fitted = s;
    return c;
}

float Text::FittedSize(const Rect2D& rect, float sizePx) const {
    return Fit(rect, sizePx).fitted;
}

void Text::DrawGraphic(const RectFrame& frame, float groupAlpha) const {
    if (text.empty()) return;
    Color c = DrawColor(groupAlpha);
    if (c.a <= 0.0f) return;
    Rect2D r = frame.screenRect();
    const float asked = std::fabs(fontSize * frame.scale.y);
    if (asked <= 0.0f) return;
    const LayoutCache& cache = Fit(r, asked);
    const float size = cache.fitted;
    const std::vector<std::string>& lines = cache.lines;
    float lh = Draw2D::LineHeight(size);
    float total = lh * static_cast<float>(lines.size());
    // Alignment 5, for example, gives column 2 (right) and row 1 (middle).
    int column = static_cast<int>(alignment) % 3;
    int row = static_cast<int>(alignment) / 3;
    // With r.y 100, height 60 and total 40, the middle row puts top at 150, so the block spans 110
    // to 150.
    float top = row == 0 ? r.yMax() : (row == 1 ? r.y + (r.height + total) * 0.5f : r.y + total);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A blank line still takes up its height, because y comes from the index.
        if (lines[i].empty()) continue;
        float w = cache.widths[i];
        float x = column == 0 ? r.x : (column == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w);
        float y = top - lh * static_cast<float>(i + 1);
        Draw2D::Text(lines[i], {x, y}, size, c);
    }
}

// Repeats the placement in DrawGraphic, so the two must change together. Colour is not considered:
// fully transparent text still has a box.
Rect2D Text::DrawnRect(const RectFrame& frame) const {
    if (text.empty()) return {};
    const Rect2D r = frame.screenRect();
    const float asked = std::fabs(fontSize * frame.scale.y);
    if (asked <= 0.0f) return {};
    const LayoutCache& cache = Fit(r, asked);
    const float lh = Draw2D::LineHeight(cache.fitted);
    const float total = lh * static_cast<float>(cache.lines.size());
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    const float top = row == 0 ? r.yMax() : (row == 1 ? r.y + (r.height + total) * 0.5f : r.y + total);
    float widest = 0.0f;
    for (float w : cache.widths) widest = std::max(widest, w);
    const float x = column == 0 ? r.x : (column == 1 ? r.x + (r.width - widest) * 0.5f : r.xMax() - widest);
    return {x, top - total, widest, total};
}

}  // namespace fw
