// Writes a PlayStation disc of our own that fills the screen with one colour, for the
// tests and the demo that run the real emulators:
//   make_ps1_disc [--iso] [--bin] [--exe] FOLDER NAME RRGGBB
// writes FOLDER/NAME.iso (--iso), FOLDER/NAME.bin and FOLDER/NAME.cue (--bin), the bare
// executable FOLDER/NAME.exe (--exe); without an option the .iso, .bin and .cue. It prints
// the paths it wrote, one a line.
#include <exception>
#include <iostream>
#include <string>

#include "tools/ps1_disc/ps1_disc.h"

int main(int argc, char** argv) {
    using namespace tovrin::ps1disc;
    int arg = 1;
    unsigned images = 0;
    for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] == '-'; ++arg) {
        const std::string option = argv[arg];
        if (option == "--iso") images |= static_cast<unsigned>(DiscImages::Iso);
        else if (option == "--bin") images |= static_cast<unsigned>(DiscImages::BinCue);
        else if (option == "--exe") images |= static_cast<unsigned>(DiscImages::Exe);
        else break;
    }
    if (argc - arg != 3) {
        std::cerr << "usage: make_ps1_disc [--iso] [--bin] [--exe] FOLDER NAME RRGGBB\n";
        return 2;
    }
    try {
        const auto which = images ? static_cast<DiscImages>(images) : DiscImages::Discs;
        const Ps1Disc disc = makePs1Disc(argv[arg], argv[arg + 1], parseRgb(argv[arg + 2]), which);
        for (const auto& p : {disc.iso, disc.bin, disc.cue, disc.exe})
            if (!p.empty()) std::cout << p.string() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "make_ps1_disc: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
