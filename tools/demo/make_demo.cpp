// Lays out a demo application folder: the program with its tools and plugins, a stand-in
// emulator, a dozen sample CD images and their screenshots, and the catalogue a first run
// starts from. Where Debian's pcsxr is installed, the images are PS1 discs of our own that
// it really runs (each fills the screen with its game's colour), so that a newcomer sees a
// real emulator start; elsewhere they are mere files for the stand-in. Everything is made
// here; nothing is downloaded.
// Usage: tovrin-make-demo BUILD_FOLDER DEMO_FOLDER
// Running it again refreshes the programs and keeps what the user did in the demo.

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "catalogue/catalogue_layout.h"
#include "platform/files/utf8_path.h"
#include "tools/ps1_disc/ps1_disc.h"

namespace fs = std::filesystem;
using tovrin::platform::pathFromUtf8;
using tovrin::platform::utf8Of;

namespace {

struct SampleGame {
    const char* image;  // under jeux/, sub-folders included: detection looks into them
    const char* title;  // drawn on its screenshot
    unsigned colour;    // 0xRRGGBB, the screenshot's tint and the disc's screen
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
    {"Aventure/Le Phare Oublié/disque 2.bin", "Le Phare Oublié (2)", 0x218bff},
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

constexpr std::string_view kStandInMark = "TOVRIN DEMO CD\n";

void writeImageFile(const fs::path& file, const SampleGame& game) {
    // A few sectors are enough: the launcher only needs a file to point the emulator at.
    std::ofstream out(file, std::ios::binary);
    std::string sector(2048, '\0');
    const std::string header = std::string(kStandInMark) + game.title + '\n';
    sector.replace(0, header.size(), header);
    for (int i = 0; i < 4; ++i) out.write(sector.data(), std::streamsize(sector.size()));
    if (!out) fail("impossible d'écrire " + utf8Of(file));
}

// An image an earlier run made for the stand-in emulator (pcsxr was not installed then).
bool isStandInImage(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string start(kStandInMark.size(), '\0');
    in.read(start.data(), std::streamsize(start.size()));
    return in && start == kStandInMark;
}

// Debian's pcsxr, where the player would pick it in the wizard: /usr/games is not on
// every PATH.
std::optional<fs::path> findPcsxr() {
    const auto runnable = [](const fs::path& file) {
        std::error_code ec;
        return fs::is_regular_file(file, ec) &&
               (fs::status(file, ec).permissions() & fs::perms::others_exec) != fs::perms::none;
    };
    if (const fs::path games = "/usr/games/pcsxr"; runnable(games)) return games;
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (dir.empty()) continue;  // the current folder: never a program's place here
        if (const fs::path file = fs::path(dir) / "pcsxr"; runnable(file)) return file;
    }
    return std::nullopt;
}

// A disc pcsxr runs, under the game's file name: a raw image (2352-byte sectors) for a
// .bin, the plain 2048-byte one for the others. Made in a scratch folder inside the demo,
// then renamed into place: an image cut short never takes a game's name. Returns why it
// failed (genisoimage missing: the package to install), or nothing.
std::optional<std::string> writeDisc(const fs::path& file, const SampleGame& game,
                                     const fs::path& scratch) {
    using namespace tovrin::ps1disc;
    const bool raw = file.extension() == ".bin";
    const Rgb colour{std::uint8_t(game.colour >> 16), std::uint8_t(game.colour >> 8),
                     std::uint8_t(game.colour)};
    try {
        const Ps1Disc disc =
            makePs1Disc(scratch, "disc", colour, raw ? DiscImages::BinCue : DiscImages::Iso);
        fs::rename(raw ? disc.bin : disc.iso, file);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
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

    const std::optional<fs::path> pcsxr = findPcsxr();
    bool discs = pcsxr.has_value();
    std::string noDiscs;
    const fs::path scratch = demo / ".disques-en-cours";
    for (const SampleGame& game : kGames) {
        const fs::path image = demo / "jeux" / pathFromUtf8(game.image);
        const bool missing = !fs::exists(image);
        if (missing || (discs && isStandInImage(image))) {
            fs::create_directories(image.parent_path(), ec);
            if (discs)
                if (auto why = writeDisc(image, game, scratch)) {
                    // The stand-in emulator still runs the demo: it only lacks real discs.
                    discs = false;
                    noDiscs = *why;
                }
            if (!discs && missing) writeImageFile(image, game);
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

    fs::remove_all(scratch, ec);

    const std::string standIn = utf8Of(demo / "emulateur" / "epsxe.exe");
    std::cout << "Démo prête dans " << utf8Of(fs::absolute(demo)) << " :\n";
    if (discs)
        std::cout << "  émulateur  " << utf8Of(*pcsxr)
                  << " (pcsxr, installé ici : choisissez-le dans l'assistant ; les jeux sont des "
                     "disques PS1 qu'il lance)\n"
                  << "             ou " << standIn << " (émulateur de démonstration)\n";
    else
        std::cout << "  émulateur  " << standIn << " (émulateur de démonstration : "
                  << (pcsxr ? "pcsxr est installé, mais ses disques n'ont pas pu être faits : " +
                                  noDiscs
                            : std::string("installez pcsxr pour un vrai émulateur"))
                  << ")\n";
    std::cout << "  jeux       " << utf8Of(demo / "jeux") << '\n'
              << "  captures   " << utf8Of(demo / "captures") << '\n';
    return 0;
}
