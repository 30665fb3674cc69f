// The main window's costs that a large collection makes visible: the start-up that lists
// every game, and the time from a change of the selected game to its screenshot being in
// the preview, for a common screenshot size and a very large one, against decoding the
// whole picture first.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include "tests/support/form1_harness.h"

namespace {

using tovrin::Form1;
using tovrin::testing::Form1Harness;

// A screenshot-like picture: gradients and shapes, so the JPEG carries real detail.
void writeScreenshot(const QString& path, int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(0, 0, 64));
    gradient.setColorAt(1, QColor(200, 40, 20));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(seed);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromRgb(random.generate()));
        painter.drawEllipse(random.bounded(width), random.bounded(height),
                            random.bounded(width / 4 + 1), random.bounded(height / 4 + 1));
    }
    painter.end();
    image.save(path, "JPG", 90);
}

struct PreviewSetup {
    Form1Harness harness;
    Form1* form = nullptr;

    PreviewSetup(int width, int height) {
        const std::string app = harness.appFolder();
        std::string ini =
            "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=2\n[nom]\nnom1=A\nnom2=B\n[image]\n";
        for (int n = 1; n <= 2; ++n) {
            const std::string shot = app + "/shot" + std::to_string(n) + ".jpg";
            writeScreenshot(QString::fromStdString(shot), width, height, n);
            ini += "image" + std::to_string(n) + "=" + shot + "\n";
        }
        tovrin::testing::writeFile(harness.catalogue(), ini);
        form = &harness.start();
    }
};

void BM_SelectionToPreview(benchmark::State& state) {
    PreviewSetup setup(int(state.range(0)), int(state.range(1)));
    int row = 0;
    for (auto _ : state) {
        row = 1 - row;
        setup.form->List1.setListIndex(row);
        if (!setup.form->Image1.hasPicture()) state.SkipWithError("no picture shown");
    }
    state.SetItemsProcessed(state.iterations());
}

// What showing the picture would cost if it were decoded whole and scaled afterwards.
void BM_FullDecodeThenScale(benchmark::State& state) {
    PreviewSetup setup(int(state.range(0)), int(state.range(1)));
    const QString shot = QString::fromStdString(setup.harness.appFolder() + "/shot1.jpg");
    for (auto _ : state) {
        QImage image(shot);
        benchmark::DoNotOptimize(image.scaled(89, 81));
    }
    state.SetItemsProcessed(state.iterations());
}

// From loading the main window to the last game listed, for a catalogue of n games
// as the wizard writes it: each game's CD image, name and screenshot.
void BM_StartUp(benchmark::State& state) {
    const int games = int(state.range(0));
    std::string ini = "[config]\r\nconfig=1\r\n[nombre_de_jeux]\r\nnbr=" + std::to_string(games) +
                      "\r\nsys=1\r\n";
    const auto section = [&](const char* name, auto&& line) {
        ini += std::string("[") + name + "]\r\n";
        for (int n = 1; n <= games; ++n) ini += line(std::to_string(n)) + "\r\n";
    };
    section("jeux", [](const std::string& n) {
        return "jeux" + n + "=/home/joueur/PS1/Collection/Jeu numéro " + n + " (Disc 1).bin";
    });
    section("nom", [](const std::string& n) { return "nom" + n + "=Jeu numéro " + n; });
    section("image", [](const std::string& n) {
        return "image" + n + "=/home/joueur/PS1/captures/jeu" + n + ".jpg";
    });
    Form1Harness harness;
    tovrin::testing::writeFile(harness.catalogue(), ini);
    for (auto _ : state) {
        Form1& form = harness.start();
        if (form.List1.ListCount() != games) state.SkipWithError("not every game listed");
        state.PauseTiming();
        harness.forms.Unload(tovrin::ui::FormId::Form1);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["per_game_us"] =
        benchmark::Counter(double(games) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_StartUp)->Arg(100)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionToPreview)
    ->Args({640, 480})
    ->Args({4000, 3000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullDecodeThenScale)
    ->Args({640, 480})
    ->Args({4000, 3000})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
