// The launcher icons of a published package: one 512 x 512 project icon
// scaled to the six icon sizes with the program's bilinear scaling, and the
// download of a body from a loopback server through the web request layer.
#include <benchmark/benchmark.h>

#include "engine/Image.h"
#include "engine/WebRequest.h"
#include "services/images/SaveImage.h"
#include "support/LoopbackHttp.h"

namespace {

void BM_LauncherIcons(benchmark::State& state) {
    engine::Image icon(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            icon.SetPixel(x, y, engine::PackRGBA(std::uint8_t(x), std::uint8_t(y), 128, 255));
    for (auto _ : state) {
        for (int size : {192, 144, 96, 72, 48, 36}) {
            engine::Image out =
                SaveImage::ScaleTexture(icon, double(size) / 512, double(size) / 512);
            benchmark::DoNotOptimize(out.Data());
        }
    }
}
BENCHMARK(BM_LauncherIcons)->Unit(benchmark::kMillisecond);

void BM_LoopbackDownload(benchmark::State& state) {
    testsupport::LoopbackHttp server;
    const std::size_t bytes = std::size_t(state.range(0)) << 20;
    server.Set("/body", {200, std::string(bytes, 'b')});
    for (auto _ : state) {
        auto request = engine::WebRequest::Start(server.Url("/body"));
        request->Wait();
        if (!request->Response().Ok()) state.SkipWithError(request->Response().error.c_str());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}
BENCHMARK(BM_LoopbackDownload)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
