/*
 * Builds small folder trees and checks where a program's data file is found: beside the program
 * first, then in the installed data folder. Each case says what both places hold under the name,
 * and the expected place is compared with the result. A folder with the right name does not count
 * as the file.
 */
#include "common/program_files.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

// What one of the two places holds under the looked-for name.
enum class Holds { Nothing, File, Folder };

void place(const fs::path& path, Holds what) {
    if (what == Holds::File) {
        // The name may lie in a subfolder, as "help/index.html" does, and writing the file needs
        // that folder to exist. Holds::Nothing creates nothing.
        fs::create_directories(path.parent_path());
        rx5::test::writeFile(path, "x");
    } else if (what == Holds::Folder) {
        fs::create_directories(path);
    }
}

TEST(ProgramFiles, TakesTheFileBesideTheProgramFirstThenTheInstalledOne) {
    enum class Found { Beside, Installed, None };
    struct Case {
        const char* what;
        const char* name;
        Holds beside;
        Holds installed;
        Found expected;
    };
    const Case cases[] = {
        {"build tree or disc", "RX5Start.ini", Holds::File, Holds::Nothing, Found::Beside},
        {"installed tree", "RX5Start.ini", Holds::Nothing, Holds::File, Found::Installed},
        {"a disc's own file wins", "RX5Start.ini", Holds::File, Holds::File, Found::Beside},
        {"in a subfolder", "help/index.html", Holds::Nothing, Holds::File, Found::Installed},
        {"a folder is not the file", "help/index.html", Holds::Folder, Holds::File,
         Found::Installed},
        {"missing everywhere", "rx5start_picture.png", Holds::Nothing, Holds::Folder, Found::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new root for each case, so that files of the case before cannot be found.
        const rx5::test::TempFolder root;
        const fs::path program = root.path() / "bin";
        fs::create_directories(program);
        place(program / c.name, c.beside);
        place(rx5::installedDataFolder(program) / c.name, c.installed);

        const auto found = rx5::findProgramFile(program, c.name);
        // The folder is the one that directly holds the file, such as ".../help" for
        // "help/index.html". When nothing is found it falls back to the program's folder.
        EXPECT_EQ(rx5::findProgramFileFolder(program, c.name),
                  found ? found->parent_path() : program);
        switch (c.expected) {
            case Found::Beside:
                EXPECT_EQ(found, program / c.name);
                break;
            case Found::Installed:
                EXPECT_EQ(found, rx5::installedDataFolder(program) / c.name);
                break;
            case Found::None:
                EXPECT_EQ(found, std::nullopt);
                break;
        }
    }
}

}  // namespace
