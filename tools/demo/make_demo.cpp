// Lays out a demo application folder: the program with its tools and plugins, a stand-in
// emulator, a dozen sample CD images and their screenshots, and the catalogue a first run
// starts from. Everything is made here; nothing is downloaded.
// Usage: tovrin-make-demo BUILD_FOLDER DEMO_FOLDER
// Running it again refreshes the programs and keeps what the user did in the demo.

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "catalogue/catalogue_layout.h"
#include "platform/files/utf8_path.h"

namespace fs = std::filesystem;
using tovrin::platform::pathFromUtf8;
using tovrin::platform::utf8Of;

namespace {

struct SampleGame {
    const char* image;  // under jeux/, sub-folders included: detection looks into them
    const char* title;  // drawn on its screenshot
    unsigned colour;    // 0xRRGGBB, the screenshot's tint
};

// Invented titles, with the extensions, folders and accents real collections have.
constexpr std::array<SampleGame, 12> kGames{{
    {"Course des Tuiles.iso", "Course des Tuiles", 0x1f6feb},
    {"Le Donjon de Verre.bin", "Le Donjon de Verre", 0x8250df},
    {"Pingouins en Fuite.img", "Pingouins en Fuite", 0x0aa3c2},
    {"Rallye des Glaciers.ISO", "Rallye des Glaciers", 0x2da44e},
    {"Sports/Tennis Électrique.bin", "Tennis Électrique", 0xd4a72c},
    {"Sports/Football de Poche.iso", "Football de Poche", 0x116329},
    {"Sports/Golf Lunaire.img", "Golf Lunaire", 0x6e7781},
    {"Aventure/L'Île aux Robots.bin", "L'Île aux Robots", 0xbc4c00},
    {"Aventure/Chevalier Pixel.iso", "Chevalier Pixel", 0xcf222e},
    {"Aventure/Le Phare Oublié/disque 1.bin", "Le Phare Oublié (1)", 0x0550ae},
    {"Aventure/Le Phare Oublié/disque 2.bin", "Le Phare Oublié (2)", 0x0550ae},
    {"Puzzle Cosmique.iso", "Puzzle Cosmique", 0x953800},
}};

// The catalogue the help dialog describes, byte for byte.
constexpr const char* kFirstRunCatalogue =
    "[config]\r\nconfig=0\r\n[isos]\r\ndir=\r\n[exe] \r\nexe=\r\n";

[[noreturn]] void fail(const std::string& what) {
    std::cerr << "tovrin-make-demo : " << what << '\n';
    std::exit(1);
}

// A copy beside the target, then a rename: a demo program still running keeps its
// own file, and a copy cut short never takes the old one's place.
void install(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const fs::path part = fs::path(to) += ".part";
    fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(part, to, ec);
    if (ec) {
        fs::remove(part);
        fail("impossible de copier " + utf8Of(from) + " vers " + utf8Of(to) + " (" + ec.message() +
             ")");
    }
}

void writeImageFile(const fs::path& file, const SampleGame& game) {
    // A few sectors are enough: the launcher only needs a file to point the emulator at.
    std::ofstream out(file, std::ios::binary);
    std::string sector(2048, '\0');
    const std::string header = std::string("TOVRIN DEMO CD\n") + game.title + '\n';
    sector.replace(0, header.size(), header);
    for (int i = 0; i < 4; ++i) out.write(sector.data(), std::streamsize(sector.size()));
    if (!out) fail("impossible d'écrire " + utf8Of(file));
}

void writeScreenshot(const fs::path& file, const SampleGame& game) {
    QImage picture(320, 240, QImage::Format_RGB32);
    QPainter p(&picture);
    const QColor tint(QRgb(game.colour));
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, tint.lighter(160));
    sky.setColorAt(1, tint.darker(180));
    p.fillRect(picture.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(tint.darker(250));
    p.drawRect(0, 190, 320, 50);
    p.setBrush(QColor(255, 255, 255, 60));
    for (int i = 0; i < 5; ++i) p.drawEllipse(20 + i * 60, 150 - (i % 2) * 30, 40, 40);
    p.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"), 16, QFont::Bold);
    p.setFont(font);
    p.drawText(QRect(10, 20, 300, 80), Qt::AlignCenter | Qt::TextWordWrap,
               QString::fromUtf8(game.title));
    p.end();
    if (!picture.save(QString::fromStdString(utf8Of(file)), "JPG", 85))
        fail("impossible d'écrire " + utf8Of(file));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage : tovrin-make-demo DOSSIER_DE_CONSTRUCTION DOSSIER_DE_DEMO\n";
        return 2;
    }
    // Pictures are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const fs::path build = pathFromUtf8(argv[1]);
    const fs::path demo = pathFromUtf8(argv[2]);
    std::error_code ec;
    for (const char* sub :
         {"plugins", tovrin::layout::kProfileFolder, "emulateur", "jeux", "captures"}) {
        fs::create_directories(demo / sub, ec);
        if (ec) fail("impossible de créer " + utf8Of(demo / sub) + " (" + ec.message() + ")");
    }

    install(build / "Tovrin", demo / "Tovrin");
    install(build / "regedit", demo / "regedit");
    install(build / "tovrin-demo-epsxe", demo / "emulateur" / "epsxe.exe");
    for (const auto& entry : fs::directory_iterator(build / "plugins", ec))
        install(entry.path(), demo / "plugins" / entry.path().filename());
    if (ec) fail("impossible de lire " + utf8Of(build / "plugins") + " (" + ec.message() + ")");

    for (const SampleGame& game : kGames) {
        const fs::path image = demo / "jeux" / pathFromUtf8(game.image);
        if (!fs::exists(image)) {
            fs::create_directories(image.parent_path(), ec);
            writeImageFile(image, game);
        }
        const fs::path shot = demo / "captures" / pathFromUtf8(std::string(game.title) + ".jpg");
        if (!fs::exists(shot)) writeScreenshot(shot, game);
    }

    const fs::path catalogue = demo / "Tovrin.ini";
    if (!fs::exists(catalogue)) {
        std::ofstream out(catalogue, std::ios::binary);
        out << kFirstRunCatalogue;
        if (!out) fail("impossible d'écrire " + utf8Of(catalogue));
    }

    std::cout << "Démo prête dans " << utf8Of(fs::absolute(demo)) << " :\n"
              << "  émulateur  " << utf8Of(demo / "emulateur" / "epsxe.exe") << '\n'
              << "  jeux       " << utf8Of(demo / "jeux") << '\n'
              << "  captures   " << utf8Of(demo / "captures") << '\n';
    return 0;
}
