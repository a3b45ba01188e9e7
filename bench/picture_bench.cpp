// The first window's pictures (the list and toolbar icons, the window icon,
// the banners, the logo strip and the default photos): taken from the copies
// decoded when the program was built, against decoding them with Qt's own
// readers from the resources and files they come from.
#include "platform/ui/rawpictures.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

QImage fromRaw(const RawPicture& raw)
{
    QImage img(reinterpret_cast<const uchar*>(raw.pixels), raw.width, raw.height, raw.bytesPerLine,
        QImage::Format(raw.format));
    if (raw.colours)
        img.setColorTable(QList<QRgb>(raw.colours, raw.colours + raw.colourCount));
    return img;
}

void BM_FirstWindowPicturesBuilt(benchmark::State& state)
{
    for (auto _ : state) {
        qint64 pixels = 0;
        for (int i = 0; i < RawResourceCount; ++i)
            pixels += fromRaw(RawResources[i].picture).width();
        for (int i = 0; i < RawFileCount; ++i)
            pixels += fromRaw(RawFiles[i].picture).width();
        benchmark::DoNotOptimize(pixels);
    }
    state.counters["pictures"] = RawResourceCount + RawFileCount;
}
BENCHMARK(BM_FirstWindowPicturesBuilt)->Unit(benchmark::kMillisecond);

void BM_FirstWindowPicturesDecoded(benchmark::State& state)
{
    for (auto _ : state) {
        qint64 pixels = 0;
        for (int i = 0; i < RawResourceCount; ++i)
            pixels += QImageReader(QString::fromUtf16(RawResources[i].path), "png").read().width();
        for (int i = 0; i < RawFileCount; ++i) {
            QByteArray bytes = QByteArray::fromRawData(RawFiles[i].bytes, RawFiles[i].size);
            QBuffer buffer(&bytes); // logo.gif and the default photos
            pixels += QImageReader(&buffer, "gif").read().width();
        }
        benchmark::DoNotOptimize(pixels);
    }
    state.counters["pictures"] = RawResourceCount + RawFileCount;
}
BENCHMARK(BM_FirstWindowPicturesDecoded)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
