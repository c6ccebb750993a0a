/*
 * Checks that readWebAddress() returns the WebAddress value of an ini file's [Launcher] group, and
 * an empty string where a file, group or value is lacking.
 */
#include "start_menu/launcher_settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rx5::start {
namespace {

TEST(ReadWebAddressTest, TheShippedFileHasNoAddress) {
    const QString shipped = QStringLiteral(RX5START_SOURCE_DIR "/RX5Start.ini");
    // A missing file gives an empty string as well, so without this check the test could pass
    // without reading anything.
    ASSERT_TRUE(QFile::exists(shipped));
    EXPECT_EQ(readWebAddress(shipped), QString());
}

TEST(ReadWebAddressTest, MissingFileGivesNoAddress) {
    const QTemporaryDir folder;
    EXPECT_EQ(readWebAddress(folder.filePath("RX5Start.ini")), QString());
}

TEST(ReadWebAddressTest, AddressFromTheLauncherGroup) {
    struct Case {
        const char* content;
        const char* expected;
    };
    // Spaces around a value are dropped, while the comma and semicolon of a quoted address have to
    // survive.
    const Case cases[] = {
        {"[Launcher]\nWebAddress=https://www.example.com/rx5/\n", "https://www.example.com/rx5/"},
        {"; comment\n[Launcher]\nWebAddress = https://www.example.com/ \n",
         "https://www.example.com/"},
        {"[Launcher]\nWebAddress=\"https://www.example.com/?a=1,2;b\"\n",
         "https://www.example.com/?a=1,2;b"},
        {"[Launcher]\nWebAddress=\n", ""},
        {"[Other]\nWebAddress=https://www.example.com/\n", ""},
    };
    const QTemporaryDir folder;
    const QString path = folder.filePath("RX5Start.ini");
    for (const Case& c : cases) {
        QFile file(path);
        // Each case overwrites the same file; closing it writes out the buffered text before it is
        // read back.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        EXPECT_EQ(readWebAddress(path), QString::fromUtf8(c.expected)) << c.content;
    }
}

}  // namespace
}  // namespace rx5::start
