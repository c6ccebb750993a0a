/*
 * Pins down what is checked before an update may start: whether a file counts as XML, which
 * entries are accepted and which paths are refused. The fixture gives a test its own temporary
 * folder with real files and a scripted prompter that keeps the boxes shown. Tables of cases run
 * through one loop, so the prompter is cleared before a case; otherwise boxes of an earlier case
 * would be compared again. A start is accepted exactly when no message was shown.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/scripted_prompter.h"
#include "xml_updater/update_inputs.h"
#include "xml_updater/xml_file_check.h"

namespace rx5::xmlupdate {
namespace {

namespace fs = std::filesystem;
using test::ScriptedPrompter;
using Texts = std::vector<std::string>;

class StartChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place with a unique name, so it needs a
        // writable string, and the folder is taken from the pattern only after the call.
        std::string pattern = (fs::temp_directory_path() / "rx5xml-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string write(const std::string& name, const std::string& content) {
        const fs::path path = m_folder / name;
        // The name may hold subfolders, as in the deep path case, so the parents are made first.
        fs::create_directories(path.parent_path());
        // Binary mode keeps CR LF and other bytes as given. The stream is a temporary that closes
        // at the end of this statement, so the content is written out before a check opens the
        // path.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    fs::path m_folder;
    ScriptedPrompter m_prompter;
};

// Blank covers space, tab, CR, LF, form feed and vertical tab. The five characters that open an
// XML declaration are enough, in lower case only; a byte-order mark is not skipped.
TEST_F(StartChecksTest, CheckXmlFileLooksAtTheFirstLineThatIsNotBlank) {
    struct Case {
        const char* name;
        std::string content;
        bool accepted;
    };
    const Case cases[] = {
        {"declaration first", "<?xml version=\"1.0\"?>\n<a/>\n", true},
        {"exactly the five characters", "<?xml", true},
        {"blank lines, then indented", "\n\n  \t\n\t  <?xml version=\"1.0\"?>\n", true},
        {"CR LF lines and page controls", "\r\n\f\v\r\n <?xml ?>\r\n", true},
        {"upper case", "<?XML version=\"1.0\"?>\n", false},
        {"byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n", false},
        {"other first line", "<root/>\n<?xml version=\"1.0\"?>\n", false},
        {"too short", "<?xm\n", false},
        {"empty", "", false},
        {"white space only", " \n\t\r\n\f\n", false},
        {"a two-byte character before it", "\x81\x40<?xml\n", false},
    };
    for (const auto& c : cases) {
        m_prompter.clear();
        EXPECT_EQ(CheckXmlFile(write("case.xml", c.content), m_prompter), c.accepted) << c.name;
        // A wrong format is told by the return value alone. The format message appears only when
        // an update is started through prepareUpdate.
        EXPECT_TRUE(m_prompter.texts().empty()) << c.name;
    }
}

TEST_F(StartChecksTest, CheckXmlFileSaysWhenTheFileCannotBeOpened) {
    // The second path is the folder itself: it exists but is no file, and must give the same
    // single box as a missing name.
    for (const fs::path& path : {m_folder / "missing.xml", m_folder}) {
        m_prompter.clear();
        EXPECT_FALSE(CheckXmlFile(path.string(), m_prompter)) << path;
        EXPECT_EQ(m_prompter.shown(),
                  (std::vector<ScriptedPrompter::Shown>{
                      {"File Open Failure.", PromptIcon::Warning, PromptButtons::Ok}}))
            << path;
    }
}

// The checks when an update starts, in their order: the file first, then the three entries.
TEST_F(StartChecksTest, StartChecksStopAtTheFirstFailure) {
    const std::string xml = write("good.xml", "<?xml version=\"1.0\"?>\n");
    const std::string notXml = write("bad.xml", "hello\n");
    const std::string missing = (m_folder / "missing.xml").string();
    // Texts on both sides of the limits: 63 and 64 for the FTP transfer, 72 and 73 for the address
    // entry, 15 and 16 for login ID and password.
    const std::string a63(63, 'a');
    const std::string a64(64, 'a');
    const std::string a72(72, 'a');
    const std::string a73(73, 'a');
    const std::string l15(15, 'l');
    const std::string l16(16, 'l');
    // Eight characters are 24 bytes in UTF-8 and 16 in CP932. A limit of 15 characters would let
    // them pass; the limit of 15 CP932 bytes does not.
    const std::string kana8 =
        "\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82"
        "\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82";  // 16 bytes
    const std::string emoji = "\xF0\x9F\x98\x80";
    const char* tooLongForFtp =
        "The Address is too long for the FTP transfer (at most 63 characters).";
    struct Case {
        const char* name;
        std::string file;
        EntryTexts entries;
        Texts messages;
    };
    // Several rows break more than one rule and expect only the first message: an address of 64
    // with a login ID of 16 stops at the address. A file that cannot be opened is the one row with
    // two messages, the open failure and then the format error.
    const Case cases[] = {
        {"all good, 63-character address", xml, {a63, l15, l15}, {}},
        {"empty entries go on", xml, {"", "", ""}, {}},
        {"file cannot be opened",
         missing,
         {a73, l16, l16},
         {"File Open Failure.", "XML File Format Error."}},
        {"not XML and a long address", notXml, {a73, "", ""}, {"XML File Format Error."}},
        {"address of 73", xml, {a73, l16, l16}, {"Too many characters in Address."}},
        {"address of 72", xml, {a72, "", ""}, {tooLongForFtp}},
        {"address of 64", xml, {a64, l16, ""}, {tooLongForFtp}},
        {"login ID of 16", xml, {"10.0.0.1", l16, l16}, {"Too many characters in Login ID."}},
        {"password of 16", xml, {"10.0.0.1", l15, l16}, {"Too many characters in Password."}},
        {"login ID counts CP932 bytes",
         xml,
         {"10.0.0.1", kana8, ""},
         {"Too many characters in Login ID."}},
        {"address a device cannot take",
         xml,
         {"dev" + emoji, "", ""},
         {"The Address contains a character that cannot be sent."}},
        {"login ID a device cannot store",
         xml,
         {"10.0.0.1", emoji, ""},
         {"The Login ID contains a character that the device cannot store."}},
        {"password a device cannot store",
         xml,
         {"10.0.0.1", "", emoji},
         {"The Password contains a character that the device cannot store."}},
    };
    for (const auto& c : cases) {
        m_prompter.clear();
        const auto inputs = prepareUpdate(c.file, c.entries, {}, m_prompter);
        EXPECT_EQ(m_prompter.texts(), c.messages) << c.name;
        EXPECT_EQ(inputs.has_value(), c.messages.empty()) << c.name;
        for (const auto& shown : m_prompter.shown()) {
            EXPECT_EQ(shown.icon, PromptIcon::Warning) << c.name;
        }
    }
}

TEST_F(StartChecksTest, AcceptedStartHoldsWhatTheUpdateUses) {
    const std::string japanese = "\xE8\xA8\xAD\xE5\xAE\x9A.xml";  // 設定.xml
    write(japanese, "<?xml version=\"1.0\"?>\n");
    const fs::path before = fs::current_path();
    fs::current_path(m_folder);  // the chosen path is relative to the current folder
    const auto inputs = prepareUpdate(japanese,
                                      {"127.0.0.9",
                                       "\xE3\x81\x82"
                                       "dmin",
                                       "pw"},
                                      {8080, 2121}, m_prompter);
    // Put back before the first assertion, because ASSERT_TRUE leaves the test on failure and
    // TearDown deletes the folder the process would still be in.
    fs::current_path(before);
    ASSERT_TRUE(inputs);
    EXPECT_EQ(inputs->address, "127.0.0.9");
    // The login ID comes out in CP932: the three UTF-8 bytes became two. The literal is split
    // because d is a hexadecimal digit and would be read as part of the escape before it.
    EXPECT_EQ(inputs->loginId,
              "\x82\xA0"
              "dmin");
    EXPECT_EQ(inputs->password, "pw");
    EXPECT_EQ(inputs->httpPort, 8080);
    EXPECT_EQ(inputs->ftpPort, 2121);
    EXPECT_EQ(inputs->deviceCode, "RX5M");
    // The local path has become absolute and stays UTF-8, so it can still be opened from another
    // current folder. Only the name meant for the device is in CP932.
    EXPECT_EQ(inputs->localFile, (m_folder / japanese).string());
    EXPECT_EQ(inputs->fileName, "\x90\xdd\x92\xe8.xml");
    EXPECT_TRUE(m_prompter.texts().empty());
}

TEST_F(StartChecksTest, PathsTheLibrariesCannotTakeAreRefusedBeforeTheFileIsRead) {
    // "C:\www\" and the name must fit 260 characters; the whole local path 259.
    const std::string name253 = std::string(249, 'n') + ".xml";
    // One more than fits: the seven characters of the folder prefix and 253 make 260, with 254
    // they make 261.
    const std::string name254 = std::string(250, 'n') + ".xml";
    // Two folder names, as a single one of 261 characters would pass the 255 bytes Linux file
    // systems usually allow. The relative path alone has 200 + 1 + 60 + 1 + 5 = 267 characters,
    // its file name only five.
    const std::string deepFolder = std::string(200, 'd') + "/" + std::string(60, 'e');
    struct Case {
        const char* name;
        std::string relativePath;
        Texts messages;
    };
    // The 1 is the separator. A folder path of 18 characters gives 19, and the last case then
    // takes 259 - 19 - 4 = 236 letters plus the extension, a path of exactly 259.
    const std::size_t folderLength = m_folder.string().size() + 1;
    const Case cases[] = {
        // In a temporary folder a name of 253 passes its own rule and meets the path's.
        {"name of 253",
         name253,
         {"The path of the XML file is too long (at most 259 characters)."}},
        {"name of 254",
         name254,
         {"The name of the XML file is too long (at most 253 characters)."}},
        {"path of 260 or more with a short name",
         deepFolder + "/a.xml",
         {"The path of the XML file is too long (at most 259 characters)."}},
        {"path of 259", std::string(259 - folderLength - 4, 'p') + ".xml", {}},
    };
    for (const auto& c : cases) {
        m_prompter.clear();
        const std::string path = write(c.relativePath, "<?xml?>\n");
        const auto inputs = prepareUpdate(path, {"h", "", ""}, {}, m_prompter);
        EXPECT_EQ(m_prompter.texts(), c.messages) << c.name;
        EXPECT_EQ(inputs.has_value(), c.messages.empty()) << c.name;
    }
    // A name that is no text the device could store.
    const std::string path = write("bad\xFF.xml", "<?xml?>\n");
    m_prompter.clear();
    // The byte 0xFF cannot occur in UTF-8, so the name has no CP932 form. The content is good,
    // which leaves the name as the only reason to refuse.
    EXPECT_FALSE(prepareUpdate(path, {"h", "", ""}, {}, m_prompter));
    EXPECT_EQ(m_prompter.texts(),
              Texts{"The name of the XML file contains a character that the device cannot store."});
}

}  // namespace
}  // namespace rx5::xmlupdate
