#include "platform/render/TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace chuchu {

namespace {

// Bad bytes become U+FFFD (drawn as a missing character) rather than being dropped.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0 && i + std::size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + std::size_t(k)]);
            ok = (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool isKana(char32_t c) { return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF); }

// Characters between which a line may break with no space (CJK writing).
bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x3000 && c <= 0x303F);
}

// Never first on a line (kinsoku): closing punctuation, the small kana, the
// prolonged-sound and iteration marks.
bool noLineStart(char32_t c) {
    static const std::u32string chars =
        U"、。，．！？）」』】〕〉》〙〗・ー〜～：；!?),.:;"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ々ゝゞヽヾ";
    return chars.find(c) != std::u32string::npos || (c >= 0x31F0 && c <= 0x31FF);
}

// Never last on a line: opening brackets and quotes.
bool noLineEnd(char32_t c) {
    static const std::u32string chars = U"（「『【〔〈《〘〖([“‘";
    return chars.find(c) != std::u32string::npos;
}

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// One character of a paragraph with its face and its advance once shaped.
struct Cell {
    char32_t c = 0;
    FT_Face face = nullptr;
    float advance = 0;
    std::vector<PlacedGlyph> glyphs;  // x relative to the cell's start
};

void shapeRun(std::vector<Cell>& cells, std::size_t from, std::size_t to, const std::u32string& text,
              std::size_t offset) {
    FT_Face face = cells[from].face;
    hb_font_t* font = hb_ft_font_create_referenced(face);
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()),
                        unsigned(offset + from), int(to - from));
    hb_buffer_guess_segment_properties(buf);
    hb_shape(font, buf, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    for (unsigned i = 0; i < n; ++i) {
        std::size_t cell = std::size_t(info[i].cluster) - offset;
        if (cell < from || cell >= to) cell = from;
        Cell& c = cells[cell];
        c.glyphs.push_back({face, info[i].codepoint, c.advance + pos[i].x_offset / 64.0f, -pos[i].y_offset / 64.0f});
        c.advance += pos[i].x_advance / 64.0f;
    }
    hb_buffer_destroy(buf);
    hb_font_destroy(font);
}

// Where a paragraph may break: before cell k (0 < k < size). After a space, or
// between CJK characters unless kinsoku forbids it or the break would leave a
// single character alone on its side of the line.
std::vector<bool> breakOpportunities(const std::vector<Cell>& cells) {
    const std::size_t n = cells.size();
    std::vector<bool> can(n, false);
    for (std::size_t k = 1; k < n; ++k) {
        const char32_t before = cells[k - 1].c, after = cells[k].c;
        if (isSpace(before) && !isSpace(after)) {
            can[k] = true;
            continue;
        }
        if (isSpace(after) || !(isCjk(before) || isCjk(after)) || noLineStart(after) || noLineEnd(before)) continue;
        // The characters on each side up to a space or the paragraph's end; the
        // punctuation that clings to them does not count.
        int right = 0, left = 0;
        for (std::size_t j = k; j < n && !isSpace(cells[j].c) && right < 2; ++j)
            if (!noLineStart(cells[j].c)) ++right;
        for (std::size_t j = k; j > 0 && !isSpace(cells[j - 1].c) && left < 2; --j)
            if (!noLineEnd(cells[j - 1].c)) ++left;
        can[k] = right >= 2 && left >= 2;
    }
    return can;
}

// Greedy wrapping within `width` (<= 0: none): the cell each line starts at. A
// word wider than the width keeps its line alone rather than being cut.
std::vector<std::size_t> greedyLines(const std::vector<Cell>& cells, const std::vector<bool>& can, float width) {
    std::vector<std::size_t> starts{0};
    if (!(width > 0)) return starts;
    std::size_t lineStart = 0, lastBreak = 0;
    float w = 0;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (k > lineStart && can[k]) lastBreak = k;
        w += cells[k].advance;
        if (w > width && !isSpace(cells[k].c) && lastBreak > lineStart) {
            lineStart = lastBreak;
            starts.push_back(lineStart);
            w = 0;
            for (std::size_t j = lineStart; j <= k; ++j) w += cells[j].advance;
        }
    }
    return starts;
}

bool isHiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }

// The width of cells [a, b) without the spaces at either end; `pen[k]` is the
// advance of the cells before k.
float lineWidth(const std::vector<Cell>& cells, const std::vector<float>& pen, std::size_t a, std::size_t b) {
    while (a < b && isSpace(cells[a].c)) ++a;
    while (b > a && isSpace(cells[b - 1].c)) --b;
    return pen[b] - pen[a];
}

// A break before cell k inside a run of CJK characters: free where Japanese
// phrases meet (after kana or punctuation, before a kanji, katakana or digit),
// otherwise it splits a word and costs as much as a line a few characters uneven.
bool splitsAWord(const std::vector<Cell>& cells, std::size_t k) {
    const char32_t before = cells[k - 1].c, after = cells[k].c;
    if (isSpace(before)) return false;
    if (isCjk(before) && noLineStart(before) && !isKana(before)) return false;
    return !(isHiragana(before) && !isHiragana(after));
}

// As few lines as greedy wrapping needs, but of even length (the least sum of
// squared room left on each line), breaking words of CJK text only when phrases
// would leave lines much more uneven.
std::vector<std::size_t> balancedLines(const std::vector<Cell>& cells, const std::vector<bool>& can, float width) {
    std::vector<std::size_t> greedy = greedyLines(cells, can, width);
    const std::size_t lines = greedy.size();
    if (lines < 2) return greedy;
    std::vector<std::size_t> at{0};
    for (std::size_t k = 1; k < cells.size(); ++k)
        if (can[k]) at.push_back(k);
    at.push_back(cells.size());
    const std::size_t m = at.size();
    std::vector<float> pen(cells.size() + 1, 0.0f);
    for (std::size_t k = 0; k < cells.size(); ++k) pen[k + 1] = pen[k] + cells[k].advance;
    const float splitCost = 0.04f * width * width;
    constexpr float none = std::numeric_limits<float>::infinity();
    // cost[l][j]: the cheapest l lines that end just before cell at[j]; from[l][j]: where the last began.
    std::vector<std::vector<float>> cost(lines + 1, std::vector<float>(m, none));
    std::vector<std::vector<std::size_t>> from(lines + 1, std::vector<std::size_t>(m, 0));
    cost[0][0] = 0;
    for (std::size_t l = 1; l <= lines; ++l)
        for (std::size_t j = 1; j < m; ++j)
            for (std::size_t i = j; i-- > 0;) {
                if (cost[l - 1][i] == none) continue;
                const float w = lineWidth(cells, pen, at[i], at[j]);
                // A word wider than the box may stand alone on its line.
                if (w > width + 0.01f && j != i + 1) break;
                const float room = std::max(0.0f, width - w);
                float c = cost[l - 1][i] + room * room;
                if (j + 1 < m && splitsAWord(cells, at[j])) c += splitCost;
                if (c < cost[l][j]) {
                    cost[l][j] = c;
                    from[l][j] = i;
                }
            }
    if (cost[lines][m - 1] == none) return greedy;
    std::vector<std::size_t> starts(lines);
    for (std::size_t l = lines, j = m - 1; l > 0; --l) {
        j = from[l][j];
        starts[l - 1] = at[j];
    }
    return starts;
}

TextLayout layoutAt(const std::u32string& text, const TextStyle& style, float size, float boxWidth,
                    const FontChain& chain, const FontChain::Use& use) {
    TextLayout out;
    out.pixelSize = size;
    out.chain = &chain;
    FT_Face primary = chain.primary(use, style.bold);
    if (!primary) {
        for (char32_t c : text)
            if (c != U'\n' && !isSpace(c)) ++out.missingGlyphs;
        return out;
    }
    const unsigned px = unsigned(std::max(1.0f, std::round(size)));
    FT_Set_Pixel_Sizes(primary, 0, px);
    out.ascent = primary->size->metrics.ascender / 64.0f;
    out.descent = -primary->size->metrics.descender / 64.0f;
    out.lineHeight = std::max(primary->size->metrics.height / 64.0f, size * 1.2f);

    const HanStyle han = std::any_of(text.begin(), text.end(), isKana) ? HanStyle::japanese : style.han;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        // Cells of this paragraph, each with its face.
        std::vector<Cell> cells(end - start);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            Cell& cell = cells[i];
            cell.c = text[start + i];
            // A replacement character stands for bytes that were not text: missing too.
            FT_Face f = cell.c == 0xFFFD ? nullptr : chain.faceFor(use, cell.c, style.bold, han);
            if (!f) {
                if (!isSpace(cell.c) && cell.c != U'\r') ++out.missingGlyphs;
                // A space keeps the face of what stands before it.
                f = i > 0 ? cells[i - 1].face : primary;
            } else if (isSpace(cell.c) && i > 0) {
                f = cells[i - 1].face;
            }
            cell.face = f;
        }
        for (std::size_t i = 0; i < cells.size();) {
            std::size_t j = i + 1;
            while (j < cells.size() && cells[j].face == cells[i].face) ++j;
            FT_Set_Pixel_Sizes(cells[i].face, 0, px);
            shapeRun(cells, i, j, text, start);
            i = j;
        }
        const std::vector<std::size_t> starts = balancedLines(cells, breakOpportunities(cells), boxWidth);
        for (std::size_t li = 0; li < starts.size(); ++li) {
            const std::size_t lineStart = starts[li];
            const std::size_t lineEnd = li + 1 < starts.size() ? starts[li + 1] : cells.size();
            TextLine line;
            // The spaces at either end of a line take no room in its alignment.
            std::size_t a = lineStart, b = lineEnd;
            float pen = 0;
            while (a < b && isSpace(cells[a].c)) ++a;
            while (b > a && isSpace(cells[b - 1].c)) --b;
            for (std::size_t k = a; k < b; ++k) {
                for (PlacedGlyph g : cells[k].glyphs) {
                    g.x += pen;
                    line.glyphs.push_back(g);
                }
                pen += cells[k].advance;
                appendUtf8(line.text, cells[k].c);
            }
            line.width = pen;
            out.lines.push_back(std::move(line));
        }
        if (end >= text.size()) break;
        start = end + 1;
    }
    return out;
}

// out[i] = the largest of in[i - r .. i + r] over n values `stride` apart, in time
// linear in n whatever the radius (a window of candidates kept in falling order).
void slidingMax(const float* in, float* out, int n, int stride, int r) {
    std::vector<int> window(std::size_t(n) + 1);
    std::size_t head = 0, tail = 0;
    int next = 0;
    for (int i = 0; i < n; ++i) {
        for (; next < n && next <= i + r; ++next) {
            const float v = in[std::size_t(next) * std::size_t(stride)];
            while (tail > head && in[std::size_t(window[tail - 1]) * std::size_t(stride)] <= v) --tail;
            window[tail++] = next;
        }
        while (window[head] < i - r) ++head;
        out[std::size_t(i) * std::size_t(stride)] = in[std::size_t(window[head]) * std::size_t(stride)];
    }
}

}  // namespace

float TextLayout::width() const {
    float w = 0;
    for (const TextLine& l : lines) w = std::max(w, l.width);
    return w;
}

float TextLimits::clampPixelSize(float px) {
    return px > 1 ? std::min(px, maxPixelSize) : 1.0f;  // NaN too becomes 1
}

int TextLimits::outlineRadius(const TextStyle& style, float pixelSize) {
    const float wanted = style.outlinePixels >= 0 ? style.outlinePixels : std::max(1.0f, pixelSize / 14.0f);
    return wanted > 0 ? int(std::ceil(std::min(wanted, float(maxOutline)))) : 0;
}

float TextLimits::clampBox(float pixels) { return pixels > 0 ? std::min(pixels, float(maxBox)) : 0.0f; }

void TextLimits::clampBox(int& width, int& height) {
    width = std::clamp(width, 1, maxBox);
    height = std::clamp(height, 1, maxBox);
    const double area = double(width) * double(height);
    if (area <= double(maxArea)) return;
    const double k = std::sqrt(double(maxArea) / area);
    width = std::max(1, int(width * k));
    height = std::max(1, int(height * k));
}

TextLayout TextLayouter::layout(const std::string& utf8, const TextStyle& style, float boxWidth, float boxHeight,
                                const FontChain& chain) {
    const std::u32string text = decodeUtf8(utf8);
    const FontChain::Use use(chain);
    boxWidth = TextLimits::clampBox(boxWidth);
    boxHeight = TextLimits::clampBox(boxHeight);
    float size = TextLimits::clampPixelSize(style.pixelSize);
    TextLayout best = layoutAt(text, style, size, boxWidth, chain, use);
    if (!style.shrinkToFit || boxHeight <= 0) return best;
    // Shrink in steps until every line fits the box, down to a third of the size.
    const float smallest = std::max(6.0f, size / 3.0f);
    while ((best.height() > boxHeight + 0.5f || (boxWidth > 0 && best.width() > boxWidth + 0.5f)) &&
           size > smallest) {
        size = std::max(smallest, size * 0.9f);
        best = layoutAt(text, style, size, boxWidth, chain, use);
    }
    return best;
}

Image TextLayouter::draw(const TextLayout& layout, const TextStyle& style, int boxWidth, int boxHeight, int pad) {
    pad = std::clamp(pad, 0, TextLimits::maxPad);
    TextLimits::clampBox(boxWidth, boxHeight);
    Image image(boxWidth + 2 * pad, boxHeight + 2 * pad);
    if (layout.lines.empty() || layout.lineHeight <= 0 || !layout.chain) return image;
    const FontChain::Use use(*layout.chain);
    const int w = image.width, h = image.height;
    const float bw = float(boxWidth), bh = float(boxHeight);
    std::vector<float> ink(std::size_t(w) * std::size_t(h), 0.0f);
    const unsigned px = unsigned(std::max(1.0f, std::round(layout.pixelSize)));

    float top = float(pad);
    const float total = layout.height();
    if (style.verticalAlign == "middle") top += (bh - total) / 2;
    else if (style.verticalAlign == "bottom") top += bh - total;
    // Half the line gap above each line, so that the face's whole height (accents
    // and descenders) sits in the middle of the line.
    const float gap = (layout.lineHeight - layout.ascent - layout.descent) / 2;
    for (std::size_t li = 0; li < layout.lines.size(); ++li) {
        const TextLine& line = layout.lines[li];
        float x0 = float(pad);
        if (style.align == "center") x0 += (bw - line.width) / 2;
        else if (style.align == "right") x0 += bw - line.width;
        const float baseline = top + gap + layout.ascent + layout.lineHeight * float(li);
        for (const PlacedGlyph& g : line.glyphs) {
            FT_Set_Pixel_Sizes(g.face, 0, px);
            if (FT_Load_Glyph(g.face, g.glyph, FT_LOAD_DEFAULT) != 0) continue;
            if (FT_Render_Glyph(g.face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
            const FT_Bitmap& bm = g.face->glyph->bitmap;
            const int gx = int(std::lround(x0 + g.x)) + g.face->glyph->bitmap_left;
            const int gy = int(std::lround(baseline + g.y)) - g.face->glyph->bitmap_top;
            for (unsigned r = 0; r < bm.rows; ++r) {
                const int y = gy + int(r);
                if (y < 0 || y >= h) continue;
                for (unsigned c = 0; c < bm.width; ++c) {
                    const int x = gx + int(c);
                    if (x < 0 || x >= w) continue;
                    float& dst = ink[std::size_t(y) * std::size_t(w) + std::size_t(x)];
                    dst = std::min(1.0f, dst + bm.buffer[r * unsigned(std::abs(bm.pitch)) + c] / 255.0f);
                }
            }
        }
    }

    // The outline: the ink grown by a square of the outline's radius, drawn under the letters.
    const int radius = TextLimits::outlineRadius(style, layout.pixelSize);
    std::vector<float> halo;
    const bool outlined = style.outline.a > 0 && radius > 0;
    if (outlined) {
        std::vector<float> rows(ink.size(), 0.0f);
        for (int y = 0; y < h; ++y) slidingMax(&ink[std::size_t(y) * std::size_t(w)], &rows[std::size_t(y) * std::size_t(w)], w, 1, radius);
        halo.assign(ink.size(), 0.0f);
        for (int x = 0; x < w; ++x) slidingMax(&rows[std::size_t(x)], &halo[std::size_t(x)], h, w, radius);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            const float ta = ink[i] * style.color.a;
            const float oa = outlined ? halo[i] * style.outline.a : 0.0f;
            // Most of a label's box is clear: it stays as made (all zero).
            if (ta == 0.0f && oa == 0.0f) continue;
            // Letters over the outline, premultiplied.
            const float a = ta + oa * (1 - ta);
            const float r = style.color.r * ta + style.outline.r * oa * (1 - ta);
            const float g = style.color.g * ta + style.outline.g * oa * (1 - ta);
            const float b = style.color.b * ta + style.outline.b * oa * (1 - ta);
            std::uint8_t* p = image.pixel(x, y);
            p[0] = std::uint8_t(std::lround(std::clamp(r, 0.0f, 1.0f) * 255));
            p[1] = std::uint8_t(std::lround(std::clamp(g, 0.0f, 1.0f) * 255));
            p[2] = std::uint8_t(std::lround(std::clamp(b, 0.0f, 1.0f) * 255));
            p[3] = std::uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
    return image;
}

}  // namespace chuchu
