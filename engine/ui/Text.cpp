#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Draw2D.h"

namespace fw {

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

void Text::DrawGraphic(const RectFrame& frame, float groupAlpha) const {
    if (text.empty()) return;
    Color c = DrawColor(groupAlpha);
    if (c.a <= 0.0f) return;
    Rect2D r = frame.screenRect();
    float size = std::fabs(fontSize * frame.scale.y);
    if (size <= 0.0f) return;
    const float maxWidth = wrap ? r.width : 0.0f;
    LayoutCache& cache = layout_;
    if (cache.size != size || cache.maxWidth != maxWidth || cache.text != text) {
        cache.text = text;
        cache.size = size;
        cache.maxWidth = maxWidth;
        cache.lines = Layout(text, size, maxWidth);
        cache.widths.clear();
        for (const std::string& line : cache.lines) cache.widths.push_back(Draw2D::MeasureText(line, size).x);
    }
    const std::vector<std::string>& lines = cache.lines;
    float lh = Draw2D::LineHeight(size);
    float total = lh * static_cast<float>(lines.size());
    int column = static_cast<int>(alignment) % 3;
    int row = static_cast<int>(alignment) / 3;
    float top = row == 0 ? r.yMax() : (row == 1 ? r.y + (r.height + total) * 0.5f : r.y + total);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        float w = cache.widths[i];
        float x = column == 0 ? r.x : (column == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w);
        float y = top - lh * static_cast<float>(i + 1);
        Draw2D::Text(lines[i], {x, y}, size, c);
    }
}

}  // namespace fw

namespace fw {

Rect2D Text::DrawnRect(const RectFrame& frame) const {
    if (text.empty()) return {};
    const Rect2D r = frame.screenRect();
    const float size = std::fabs(fontSize * frame.scale.y);
    if (size <= 0.0f) return {};
    const auto lines = Layout(text, size, wrap ? r.width : 0.0f);
    const float lh = Draw2D::LineHeight(size);
    const float total = lh * static_cast<float>(lines.size());
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    const float top = row == 0 ? r.yMax() : (row == 1 ? r.y + (r.height + total) * 0.5f : r.y + total);
    float widest = 0.0f;
    for (const std::string& line : lines) widest = std::max(widest, Draw2D::MeasureText(line, size).x);
    const float x = column == 0 ? r.x : (column == 1 ? r.x + (r.width - widest) * 0.5f : r.xMax() - widest);
    return {x, top - total, widest, total};
}

}  // namespace fw
