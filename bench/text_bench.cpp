// Cost of laying out and drawing one label: a help bubble's longest text, the
// rating title, and the largest label the limits allow (what a scene with a tiny
// canvas reference would ask for), so that the limits' worst case stays known.
#include "platform/render/TextLayout.h"

#include <benchmark/benchmark.h>

using namespace chuchu;

namespace {

void layoutAndDraw(benchmark::State& state, const char* text, float pixelSize, int width, int height) {
    TextStyle style;
    style.pixelSize = pixelSize;
    for (auto _ : state) {
        const TextLayout layout = TextLayouter::layout(text, style, float(width), float(height));
        const Image img = TextLayouter::draw(layout, style, width, height, TextLimits::outlineRadius(style, layout.pixelSize) + 2);
        benchmark::DoNotOptimize(img.rgba.data());
    }
}

void BM_HelpBubbleGerman(benchmark::State& state) {
    layoutAndDraw(state, "Verwenden Sie diese Pfeile, um die Geschwindigkeit der Lokomotive zu steuern", 26, 280, 96);
}

void BM_HelpBubbleJapanese(benchmark::State& state) {
    layoutAndDraw(state, "これらの矢印を使用して機関車の速度を制御します", 26, 280, 96);
}

void BM_RatingTitle(benchmark::State& state) { layoutAndDraw(state, "APAKAH ANDA SUKA GAME INI?", 64, 900, 110); }

void BM_LargestLabelAllowed(benchmark::State& state) {
    layoutAndDraw(state, "Dukung kami \n Berikan kami 5 bintang", 1e9f, TextLimits::maxBox,
                  int(TextLimits::maxArea / TextLimits::maxBox));
}

}  // namespace

BENCHMARK(BM_HelpBubbleGerman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HelpBubbleJapanese)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RatingTitle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargestLabelAllowed)->Unit(benchmark::kMillisecond);
