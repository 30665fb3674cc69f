// What the launcher hands to the emulator and the registry tool: the program and its
// arguments one by one, and the command line shown to people.

#include "emulator/commands.h"

#include <gtest/gtest.h>

using namespace tovrin::emulator;

TEST(Commands, EmulatorPathsReachTheEmulatorWhole) {
    struct Case {
        std::string emulator, image, line;
    };
    const Case cases[] = {
        {"/opt/epsxe/epsxe", "/jeux/ff7.bin", "/opt/epsxe/epsxe -nogui -loadiso \"/jeux/ff7.bin\""},
        {"/opt/Mon émulateur/epsxe", "/jeux/Final \"Fantasy\" VII.bin",
         "/opt/Mon émulateur/epsxe -nogui -loadiso \"/jeux/Final \"Fantasy\" VII.bin\""},
        {"", "", " -nogui -loadiso \"\""},
    };
    for (const Case& c : cases) {
        const Command command = emulatorCommand(c.emulator, c.image);
        EXPECT_EQ(command.program, c.emulator);
        EXPECT_EQ(command.args, (std::vector<std::string>{"-nogui", "-loadiso", c.image}));
        EXPECT_EQ(command.commandLine, c.line);
    }
}

#ifdef _WIN32
// Windows imports and exports profiles in the program itself: only their place is shared.
TEST(Commands, ProfilesLieInConfigJeuxBesideTheProgram) {
    EXPECT_EQ(profilePath("C:\\Jeux\\Tovrin", "jeux3.reg"),
              "C:\\Jeux\\Tovrin\\config-jeux\\jeux3.reg");
}
#else
TEST(Commands, ProfilesLieInConfigJeuxBesideTheProgram) {
    const Command import = profileImportCommand("/home/moi/Tovrin", "jeux3.reg");
    EXPECT_EQ(import.program, "/home/moi/Tovrin/regedit");
    EXPECT_EQ(import.args,
              (std::vector<std::string>{"/s", "/home/moi/Tovrin/config-jeux/jeux3.reg"}));
    EXPECT_EQ(import.commandLine, "regedit /s \"/home/moi/Tovrin/config-jeux/jeux3.reg\"");

    const Command exported =
        profileExportCommand("/home/moi/Tovrin/config-jeux/jeux3.reg",
                             "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteSoft");
    EXPECT_EQ(exported.args.size(), 3u);
    EXPECT_EQ(exported.commandLine,
              "regedit /e \"/home/moi/Tovrin/config-jeux/jeux3.reg\" "
              "\"HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteSoft\"");
}
#endif
