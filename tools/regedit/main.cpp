// Stand-in for Windows' regedit: imports and exports .reg files against
// this user's registry store, as the program and the plugins see it.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/commands.h"
#include "platform/files/utf8_path.h"
#include "platform/registry/registry_store.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;
// Told apart from other failures: the launcher asks the user to configure the plugin
// first rather than to check the disk.
constexpr int kKeyMissing = tovrin::emulator::kRegistryToolKeyMissing;

constexpr std::string_view kUsageText =
    "Utilisation :\n"
    "  regedit /s FICHIER        importe FICHIER dans le registre, sans confirmation\n"
    "  regedit /e FICHIER CLÉ    exporte CLÉ et ses sous-clés dans FICHIER\n";

// "/s", "-S"... as Windows' regedit, which takes either mark and any case.
bool isSwitch(std::string_view argument, char letter) {
    return argument.size() == 2 && (argument[0] == '/' || argument[0] == '-') &&
           (argument[1] == letter || argument[1] == letter - 'a' + 'A');
}

int usage(std::string_view problem) {
    std::cerr << "regedit : " << problem << "\n" << kUsageText;
    return kUsage;
}

int report(bool ok, const std::string& error) {
    if (!ok) {
        std::cerr << "regedit : " << error << "\n";
        return kFailure;
    }
    return kSuccess;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return usage("aucune opération demandée");
    }
    tovrin::platform::RegistryStore store;
    std::string error;
    if (isSwitch(args[0], 's')) {
        if (args.size() != 2) {
            return usage("« /s » attend un seul fichier .reg");
        }
        return report(store.importFile(tovrin::platform::pathFromUtf8(args[1]), &error), error);
    }
    if (isSwitch(args[0], 'e')) {
        if (args.size() != 3) {
            return usage("« /e » attend un fichier puis une clé de registre");
        }
        using Export = tovrin::platform::Registry::Export;
        switch (store.exportKey(args[2], tovrin::platform::pathFromUtf8(args[1]), &error)) {
            case Export::Written:
                return kSuccess;
            case Export::KeyMissing:
                std::cerr << "regedit : la clé de registre " << args[2] << " n'existe pas\n";
                return kKeyMissing;
            case Export::Failed:
                break;
        }
        return report(false, error);
    }
    return usage("option inconnue : " + args[0]);
}
