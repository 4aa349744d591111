// The font: opening the shipped font and drawing the distance fields a menu's text needs on its first frame.
#include <benchmark/benchmark.h>

#include "engine/platform/File.h"
#include "engine/platform/Paths.h"
#include "engine/render/FontFace.h"

namespace {

std::string ShippedFont() {
    static const std::string bytes = fw::ReadFile(fw::AssetsDir() + "/fonts/DejaVuSans.ttf").bytes;
    return bytes;
}

void BM_OpenShippedFont(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        auto face = fw::FontFace::Open(ShippedFont(), 40, error);
        benchmark::DoNotOptimize(face.get());
    }
}
BENCHMARK(BM_OpenShippedFont)->Unit(benchmark::kMillisecond);

// The 94 printable ASCII glyphs at the atlas' 40 px with a 6 px spread, as Draw2D renders them.
void BM_DistanceFieldsOfPrintableAscii(benchmark::State& state) {
    std::string error;
    auto face = fw::FontFace::Open(ShippedFont(), 40, error);
    if (!face) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        for (uint32_t cp = 33; cp < 127; ++cp) {
            fw::GlyphField field;
            face->RenderField(face->GlyphIndex(cp), 6, 180, field);
            benchmark::DoNotOptimize(field.values.data());
        }
    }
}
BENCHMARK(BM_DistanceFieldsOfPrintableAscii)->Unit(benchmark::kMillisecond);

}  // namespace
