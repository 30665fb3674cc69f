/*
 * Tests of the catalogue store's writes. Tables of cases give the bytes before and after one
 * WriteIni or RemoveIniSection, and a ReadIni of the same key then checks what the parse gives
 * back. Other tables list names, values and UTF-16 files the store must refuse, each checked to
 * leave the file byte for byte. The standalone tests cover long values, names that are not UTF-8,
 * permission bits, symbolic links, bad folders, a full disk and a folder that takes no new file,
 * several of them in forked children so that limits and identities stay out of the test process.
 * After a write, namesIn shows that no temporary file is left beside the catalogue.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <dirent.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "catalogue/module1.h"
#include "platform/files/file_io.h"
#include "platform/files/utf8_path.h"
#include "tests/support/temp_files.h"

namespace tovrin {
namespace {

// Collects the folder's entry names as UTF-8 in a set, so that comparing it with {"Tovrin.ini"}
// proves no other file was left, whatever the listing order.
std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        names.insert(platform::utf8Of(item.path().filename()));
    }
#ifdef _WIN32
    // Where the writers of the folder take their turns: a file of its own there.
    names.erase(platform::fileio::FolderLock::kLockFileName);
#endif
    return names;
}

// Takes a UTF-8 path string; it is called only from tests built outside Windows, hence the
// attribute.
[[maybe_unused]] std::set<std::string> namesIn(const std::string& folder) {
    return namesIn(platform::pathFromUtf8(folder));
}

// One write (or, without a value, one section removal) and the exact bytes it
// must leave; then what a read of that section and key gives.
struct EditCase {
    const char* name;
    // When empty, no file is written before the edit, so the write must create it.
    std::optional<std::string> before;
    const char* section;
    const char* key;
    // When empty, the case removes the section instead of writing a key.
    std::optional<std::string> value;
    std::string after;
    std::string readBack;
};

// Test names say which case it is; the bytes of the struct say nothing.
void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.name;
}

// Sections and keys match regardless of case, and the first match wins: for section "exe" and key
// "exe", the line " EXE = old " becomes " EXE =new", keeping the key's spelling and the spaces
// before "=". A new file gets the system's line ends. A new line otherwise takes the file's own
// ends. A write that changes nothing keeps a missing final break. A removal keeps the section's
// comment lines, and removing a missing section still succeeds.
const EditCase kEditCases[] = {
    {"NewFileHoldsSectionAndKey", std::nullopt, "exe", "exe", "/opt/epsxe",
     testing::systemLineEnds("[exe]\nexe=/opt/epsxe\n"), "/opt/epsxe"},
    {"ReplacedValueKeepsKeySpelling", "[Exe]\r\n; note\r\n EXE = old \r\nx=1\r\n", "exe", "exe",
     "new", "[Exe]\r\n; note\r\n EXE =new\r\nx=1\r\n", "new"},
    {"NewKeyAfterLastKeyLine", "[a]\nk1=1\n\n; note\n[b]\nk=2\n", "a", "k2", "v",
     "[a]\nk1=1\nk2=v\n\n; note\n[b]\nk=2\n", "v"},
    {"NewKeyInSectionWithoutKeys", "[a]\n\n[b]\n", "a", "k", "v", "[a]\nk=v\n\n[b]\n", "v"},
    {"NewKeyAfterFinalLineWithoutBreak", "[a]\nk=1", "a", "k2", "v", "[a]\nk=1\nk2=v\n", "v"},
    {"NewSectionTakesTheFileLineEnds", "[a]\r\nk=1\r\n", "b", "k", "v",
     "[a]\r\nk=1\r\n[b]\r\nk=v\r\n", "v"},
    {"NewSectionAfterMissingFinalBreak", "; only a comment", "b", "k", "v",
     testing::systemLineEnds("; only a comment\n[b]\nk=v\n"), "v"},
    {"ByteOrderMarkKept", "\xEF\xBB\xBF[a]\nk=1\n", "a", "k", "2", "\xEF\xBB\xBF[a]\nk=2\n", "2"},
    {"OtherLinesKeptByteForByte",
     "junk before\n[a]\n  odd line\t\nk=1\n\t\n[b]\nn=Trouv\xE9"
     "es\r\nk\n",
     "a", "k", "2",
     "junk before\n[a]\n  odd line\t\nk=2\n\t\n[b]\nn=Trouv\xE9"
     "es\r\nk\n",
     "2"},
    {"FirstDuplicateKeyReplaced", "[a]\nk=1\nk=2\n", "a", "K", "3", "[a]\nk=3\nk=2\n", "3"},
    {"FirstDuplicateSectionWritten", "[a]\nk=1\n[a]\nk=2\n", "a", "j", "3",
     "[a]\nk=1\nj=3\n[a]\nk=2\n", "3"},
    {"HandMadeMinimalFile", "[config]\nconfig=0\n[isos]\ndir=\n[exe] \nexe=\n", "exe", "exe", "/x",
     "[config]\nconfig=0\n[isos]\ndir=\n[exe] \nexe=/x\n", "/x"},
    {"EmptyValue", "[a]\nk=1\n", "a", "k", "", "[a]\nk=\n", ""},
    {"SameValueLeavesFile", "[a]\r\nk=1", "a", "k", "1", "[a]\r\nk=1", "1"},
    {"LoneCrLinesEdited", "[a]\rk=1\r[b]\rk=2", "a", "k", "3", "[a]\rk=3\r[b]\rk=2", "3"},
    {"NewSectionAfterLoneCrLastLine", "[a]\rk=1\r", "b", "k", "v", "[a]\rk=1\r[b]\rk=v\r", "v"},
    {"NewKeyAfterLoneCrLine", "[a]\r\nk=1\r[b]\nj=2\n", "a", "n", "v",
     "[a]\r\nk=1\rn=v\r\n[b]\nj=2\n", "v"},
    {"NewLineAfterLoneCrKeepsTheEmptyLineAfterIt", "[a]\rk=1\n\n[b]\n", "a", "n", "v",
     "[a]\rk=1\nn=v\r\n\n[b]\n", "v"},
    {"Utf16WrittenBackInUtf16", testing::utf16Le(u"[nom]\r\nnom1=Ancien\r\nnom2=\U0001F3AE\r\n"),
     "nom", "nom1", "Trouvées",
     testing::utf16Le(u"[nom]\r\nnom1=Trouv\u00e9es\r\nnom2=\U0001F3AE\r\n"), "Trouvées"},
    {"Utf16NewSection", testing::utf16Le(u"[a]\r\nk=1"), "b", "k", "v",
     testing::utf16Le(u"[a]\r\nk=1\r\n[b]\r\nk=v\r\n"), "v"},
    {"Utf16SectionRemoved", testing::utf16Le(u"[a]\r\nk=1\r\n[b]\r\nk=2\r\n"), "a", "k",
     std::nullopt, testing::utf16Le(u"[b]\r\nk=2\r\n"), "<none>"},
    {"RemoveSectionUpToNextHeader", "[a]\nk=1\n[b]\nk=2\n; about c\n\n[c]\nk=3\n", "b", "k",
     std::nullopt, "[a]\nk=1\n; about c\n[c]\nk=3\n", "<none>"},
    {"RemoveSectionKeepsItsComments", "[a]\n;mes notes\nk=1\n\t; indented\r\njunk\n[b]\nk=2\n", "a",
     "k", std::nullopt, ";mes notes\n\t; indented\r\n[b]\nk=2\n", "<none>"},
    {"RemoveFirstOfDuplicateSections", "[a]\nk=1\n[b]\n[A]\nk=2\n", "a", "k", std::nullopt,
     "[b]\n[A]\nk=2\n", "2"},
    {"RemoveLastSection", "[a]\nk=1\r\n[b]\nk=2", "b", "k", std::nullopt, "[a]\nk=1\r\n", "<none>"},
    {"RemoveMissingSection", "[a]\nk=1", "b", "k", std::nullopt, "[a]\nk=1", "<none>"},
};

class IniEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(IniEdit, ChangesOnlyWhatItMust) {
    const EditCase& c = GetParam();
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    // Without a before, no file exists yet.
    if (c.before) testing::writeFile(file, *c.before);
    // Read first so the edit works on the cached parse, as in the program.
    ReadIni(c.section, c.key, file, "");

    // The result of either call must be true for every case in the table.
    const bool stored =
        c.value ? WriteIni(c.section, c.key, *c.value, file) : RemoveIniSection(c.section, file);

    EXPECT_TRUE(stored);
    EXPECT_EQ(testing::readFile(file), c.after);
    EXPECT_EQ(ReadIni(c.section, c.key, file, "<none>"), c.readBack);
    // The edit leaves only the catalogue in the folder, with no temporary file.
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"Tovrin.ini"});
}

// Each instance is named after the case's name field, which PrintTo also prints.
INSTANTIATE_TEST_SUITE_P(Cases, IniEdit, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniWrite, LongValueRoundTrips) {
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    // 5000 bytes, enough to show that the value is neither cut nor wrapped on its way to the file
    // and back.
    const std::string path = "/media/jeux/" + std::string(5000, 'p') + ".bin";
    ASSERT_TRUE(WriteIni("jeux", "jeux1", path, file));
    EXPECT_EQ(ReadIni("jeux", "jeux1", file, ""), path);
    EXPECT_EQ(testing::readFile(file), testing::systemLineEnds("[jeux]\njeux1=" + path + "\n"));
}

#ifndef _WIN32
// A Linux file name is bytes: a catalogue whose folder or name is not UTF-8 (a folder
// copied from an old Windows in Latin-1) is still read, written and found again.
TEST(IniWrite, CatalogueNamedWithBytesThatAreNotUtf8) {
    const testing::TempFolder folder;
    const std::string sub = folder.file("Caf\xE9");
    ASSERT_TRUE(std::filesystem::create_directory(sub));
    // The 0xFF byte makes the file name invalid UTF-8, as 0xE9 does for the folder.
    const std::string file = sub + "/Tovrin\xFF.ini";
    ASSERT_TRUE(WriteIni("jeux", "jeux1", "/media/Caf\xE9.bin", file));
    // The name must come back as the same raw bytes through the string overload of namesIn.
    EXPECT_EQ(namesIn(sub), std::set<std::string>{"Tovrin\xFF.ini"});
    EXPECT_EQ(testing::readFile(file), "[jeux]\njeux1=/media/Caf\xE9.bin\n");
    // Changed by another program, so the read that follows must look at the file again.
    testing::replaceFile(file, "[jeux]\njeux1=autre\n");
    EXPECT_EQ(ReadIni("jeux", "jeux1", file, ""), "autre");
    ASSERT_TRUE(RemoveIniSection("jeux", file));
    // Removing the only section leaves an empty file, and the file is not deleted.
    EXPECT_EQ(testing::readFile(file), "");
}
#endif

TEST(IniWrite, RemovingFromAMissingFileCreatesNothing) {
    const testing::TempFolder folder;
    // Removing from a file that does not exist counts as success and must not create the file.
    EXPECT_TRUE(RemoveIniSection("jeux", folder.file("Tovrin.ini")));
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

#ifndef _WIN32
TEST(IniWrite, KeepsPermissionBits) {
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    testing::writeFile(file, "[a]\nk=1\n");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(WriteIni("a", "k", "2", file));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file type
    // bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(IniWrite, NewFileFollowsTheUmask) {
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    // The umask can only be read by setting it, so it is set to zero and restored at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(WriteIni("a", "k", "1", file));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // A new file gets 0666 less the umask: a mask of 022 gives 0644.
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
}

TEST(IniWrite, WritesThroughASymbolicLink) {
    const testing::TempFolder folder;
    const std::string target = folder.file("real.ini");
    const std::string link = folder.file("Tovrin.ini");
    testing::writeFile(target, "[a]\nk=1\n");
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(WriteIni("a", "k", "2", link));
    // The write must leave the link a link and change its target's content.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(testing::readFile(target), "[a]\nk=2\n");
}
#endif

struct FailedWriteCase {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
};

void PrintTo(const FailedWriteCase& c, std::ostream* out) {
    *out << c.name;
}

// Names and values that would read back as something else, or break the file.
const FailedWriteCase kUnstorable[] = {
    {"LineFeedInValue", "a", "k", "x\n[config]"},
    {"CarriageReturnInValue", "a", "k", "x\ry"},
    {"EqualsInKey", "a", "k=x", "1"},
    {"KeyReadAsComment", "a", ";k", "1"},
    {"KeyReadAsHeader", "a", "[k", "1"},
    {"EmptyKey", "a", " ", "1"},
    {"BracketInSection", "a]b", "k", "1"},
    {"EmptySection", "", "k", "1"},
    {"LineFeedInSection", "a\nb", "k", "1"},
};

class IniUnstorable : public ::testing::TestWithParam<FailedWriteCase> {};

TEST_P(IniUnstorable, IsRefusedAndLeavesTheFile) {
    const FailedWriteCase& c = GetParam();
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    testing::writeFile(file, "[a]\nk=1\n");
    // A name or value that cannot be stored is refused as a whole.
    EXPECT_FALSE(WriteIni(c.section, c.key, c.value, file));
    EXPECT_EQ(testing::readFile(file), "[a]\nk=1\n");
    // The file still parses to its old value after the refusal.
    EXPECT_EQ(ReadIni("a", "k", file, ""), "1");
}

INSTANTIATE_TEST_SUITE_P(Cases, IniUnstorable, ::testing::ValuesIn(kUnstorable),
                         [](const auto& info) { return std::string(info.param.name); });

// Writing these would change bytes that were never part of the edit.
struct Utf16RefusalCase {
    const char* name;
    std::string content;
    const char* value;
};

void PrintTo(const Utf16RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

// OddLastByte leaves the length short of whole UTF-16 units, LoneSurrogate holds an unpaired high
// surrogate, and ValueNotText gives a value that is not valid UTF-8, so it has no UTF-16 form.
const Utf16RefusalCase kUtf16Refusals[] = {
    {"OddLastByte", testing::utf16Le(u"[a]\r\nk=1\r\n") + 'x', "2"},
    {"LoneSurrogate", testing::utf16Le(u"[a]\r\nk=1\r\nz=\xD800\r\n"), "2"},
    {"ValueNotText", testing::utf16Le(u"[a]\r\nk=1\r\n"), "caf\xE9"},
};

class IniUtf16Refusal : public ::testing::TestWithParam<Utf16RefusalCase> {};

TEST_P(IniUtf16Refusal, LeavesTheFileAsItWas) {
    const Utf16RefusalCase& c = GetParam();
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    testing::writeFile(file, c.content);
    // Refused when written outside a burst.
    EXPECT_FALSE(WriteIni("a", "k", c.value, file));
    {
        // Refused at once, or when the burst stores.
        IniWriteBurst burst;
        const bool accepted = WriteIni("a", "k", c.value, file);
        // If the write was refused, commit is never called, because && stops early; if it was
        // accepted, commit must fail.
        EXPECT_FALSE(accepted && burst.commit());
    }
    EXPECT_EQ(testing::readFile(file), c.content);
    EXPECT_EQ(ReadIni("a", "k", file, ""), "1");
}

INSTANTIATE_TEST_SUITE_P(Cases, IniUtf16Refusal, ::testing::ValuesIn(kUtf16Refusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A burst's writes were accepted into an ordinary file that another program
// then saved as UTF-16: a value that is no text cannot go into it any more.
TEST(IniUtf16Refusal, BurstOverAFileThatTurnedUtf16) {
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    testing::writeFile(file, "[a]\nk=1\n");
    IniWriteBurst burst;
    // Accepted while the file is still plain bytes.
    ASSERT_TRUE(WriteIni("a", "k", "caf\xE9", file));
    const std::string saved = testing::utf16Le(u"[a]\r\nk=2\r\n");
    // Replaced before the commit, so the commit must notice the new encoding rather than act on
    // what it saw when the write was accepted.
    testing::replaceFile(file, saved);
    EXPECT_FALSE(burst.commit());
    EXPECT_EQ(testing::readFile(file), saved);
    EXPECT_EQ(ReadIni("a", "k", file, ""), "2");
}

TEST(IniWriteFailure, MissingFolderStoresNothing) {
    const testing::TempFolder folder;
    const std::string file = folder.file("absent/Tovrin.ini");
    EXPECT_FALSE(WriteIni("exe", "exe", "/opt/epsxe", file));
    EXPECT_EQ(ReadIni("exe", "exe", file, "---"), "---");
    // A write into a missing folder must not create that folder.
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST(IniWriteFailure, FileWhereTheFolderShouldBe) {
    const testing::TempFolder folder;
    testing::writeFile(folder.file("somefile"), "data");
    const std::string file = folder.file("somefile/Tovrin.ini");
    EXPECT_FALSE(WriteIni("exe", "exe", "/opt/epsxe", file));
    EXPECT_EQ(ReadIni("exe", "exe", file, "---"), "---");
    // The path runs through a regular file, which must keep its content.
    EXPECT_EQ(testing::readFile(folder.file("somefile")), "data");
}

TEST(IniWriteFailure, FolderWhereTheFileShouldBe) {
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    std::filesystem::create_directory(file);
    EXPECT_FALSE(WriteIni("exe", "exe", "/opt/epsxe", file));
    // A directory at the catalogue's path makes both a write and a removal fail, and the directory
    // stays.
    EXPECT_FALSE(RemoveIniSection("exe", file));
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

#ifndef _WIN32
// A full disk, as far as a test can make one: the file size limit makes the
// temporary file's write fail half-way, in a child process so the limit stays there.
TEST(IniWriteFailure, DiskFullLeavesTheOldFileAndNoTemporary) {
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    const std::string before =
        "[config]\r\nconfig=1\r\n[nom]\r\nnom1=Trouv\xE9"
        "es\r\n";
    testing::writeFile(file, before);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 1024 bytes holds the old file but not one with a 4000-byte value, so the write fails
        // part-way.
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool stored = WriteIni("nom", "nom2", std::string(4000, 'n'), file);
        const bool oldValueRead = ReadIni("nom", "nom2", file, "---") == "---";
        ::_exit(!stored && oldValueRead ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testing::readFile(file), before);
    // Neither the partial temporary file nor any other new file may stay.
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"Tovrin.ini"});
}

// A catalogue the user may write, in a folder they may not (so no temporary
// file can be made beside it): still updated, in place. Run as "nobody" in a
// child when the tests run as root, whom no permission stops.
TEST(IniWrite, FolderTakingNoNewFileStillUpdatesTheCatalogue) {
    const testing::TempFolder base;
    const std::string folder = base.file("app");
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/Tovrin.ini";
    testing::writeFile(file, "[nom]\r\nnom1=Crash\r\n[image]\r\nimage1=a.jpg\r\n");
    // Others must be able to enter the base folder, so that the child can reach the file once it
    // no longer runs as root.
    ASSERT_EQ(::chmod(base.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    // The folder becomes read-only, so no new file can be made in it, while the file itself stays
    // writable by anyone.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Groups and group id are dropped before the user id, since once the user id is dropped
        // the others can no longer be changed; exit code 2 marks a failure to drop them.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(2);
        }
        bool ok =
            WriteIni("nom", "nom1", "Crash Bandicoot", file) && RemoveIniSection("image", file);
        {
            IniWriteBurst burst;
            WriteIni("nom", "nom2", "Spyro", file);
            // The commit runs even if the earlier writes failed, and its result joins ok.
            ok = burst.commit() && ok;
        }
        ok = ok && ReadIni("nom", "nom1", file, "") == "Crash Bandicoot";
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // All three edits reached the file in place: nom1 replaced, the image section removed and nom2
    // added.
    EXPECT_EQ(testing::readFile(file), "[nom]\r\nnom1=Crash Bandicoot\r\nnom2=Spyro\r\n");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"Tovrin.ini"});
}
#endif

}  // namespace
}  // namespace tovrin
