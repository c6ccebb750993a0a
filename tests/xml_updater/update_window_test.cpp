// The window "RX-5 XML File Update" on the offscreen platform: its defaults and keys, the
// checks when XML-UPDATE is pressed, the upload's progress, a whole update against the
// simulated device, and closing while an update runs.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>

#include "common/ui/qt_prompter.h"
#include "common/ui/window_placement.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"
#include "tests/xml_updater/simulated_rx5.h"
#include "xml_updater/update_dialog.h"

namespace rx5::test {
namespace {

using namespace std::chrono_literals;
using xmlupdate::CRX5XmlUpdateDlg;
using Texts = std::vector<std::string>;

xmlupdate::UpdateTimings shortWaits() {
    xmlupdate::UpdateTimings timings;
    timings.stepPause = 0ms;
    timings.rebootSettle = 50ms;
    timings.pollPause = 20ms;
    timings.statusTick = 50ms;
    return timings;
}

// A label's or button's text as shown, without the mnemonic marker.
std::string shown(QString text) {
    return text.remove(QLatin1Char('&')).toStdString();
}

// Answers every system command as a device would that takes everything.
int answeringDevice(const char*, std::uint16_t, const char* request, std::uint16_t length,
                    char* reply, std::uint16_t& replyLength, std::uint16_t) {
    const std::string text = std::string(request, length).find("MODE=4") != std::string::npos
                                 ? "HTTP/1.1 200 OK\r\n\r\nRX5M RX5_Ret(0)"
                                 : "HTTP/1.1 200 OK\r\n\r\nRX5_Ret(0)";
    std::copy(text.begin(), text.end(), reply);
    replyLength = static_cast<std::uint16_t>(text.size());
    return 0;
}

class UpdateWindowTest : public ::testing::Test {
protected:
    UpdateWindowTest() {
        m_options.ports = {.httpPort = 8080, .ftpPort = 2121};
        m_options.artworkFolder = QStringLiteral(RX5XMLUPDATE_ARTWORK);
        m_options.helpPage = QStringLiteral(RX5XMLUPDATE_HELP_PAGE);
        m_options.timings = shortWaits();
        m_options.calls.http = [this](const char* host, std::uint16_t port, const char* request,
                                      std::uint16_t length, char* reply, std::uint16_t& replyLength,
                                      std::uint16_t timeout) {
            // A held device answers once the test lets it, at the latest after 5 seconds.
            for (int wait = 0; wait < 500 && !m_answering; ++wait) {
                std::this_thread::sleep_for(10ms);
            }
            ++m_httpCalls;
            return answeringDevice(host, port, request, length, reply, replyLength, timeout);
        };
        m_options.calls.ftpSend = [](const char*, const char*, const char*, unsigned short, int,
                                     const char*, const char*, int, int) { return 0; };
        m_options.ftpStatus = [](const char*, int* total, int* done) { *total = *done = 0; };
        m_options.chooseFile = [this](QWidget*, const QString& folder) {
            m_chooserFolders.push_back(folder.toStdString());
            if (m_chosen.empty()) {
                return QString();
            }
            const QString chosen = QString::fromStdString(m_chosen.front());
            m_chosen.pop_front();
            return chosen;
        };
    }

    std::string xmlFile(const std::string& name, std::string_view content) {
        const auto path = m_folder.path() / name;
        writeFile(path, content);
        return path.string();
    }

    std::unique_ptr<CRX5XmlUpdateDlg> open() {
        auto dialog = std::make_unique<CRX5XmlUpdateDlg>(m_prompter, m_options);
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    // Presses XML-UPDATE and waits until the update it starts (if any) has ended.
    void pressUpdate(CRX5XmlUpdateDlg& dialog, std::chrono::milliseconds limit = 10s) {
        QTest::mouseClick(&dialog.updateButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.updateRunning(); },
                                    static_cast<int>(limit.count())));
    }

    TempFolder m_folder;
    TempFolder m_homeFolder;
    ScopedEnvironment m_home{"HOME", m_homeFolder.path().string()};
    ScriptedPrompter m_prompter;
    CRX5XmlUpdateDlg::Options m_options;
    std::atomic<int> m_httpCalls{0};
    std::atomic<bool> m_answering{true};
    std::deque<std::string> m_chosen;
    Texts m_chooserFolders;
};

TEST_F(UpdateWindowTest, OpensWithItsDefaults) {
    const auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "RX-5 XML File Update");
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(dialog->windowIcon().isNull());
    EXPECT_EQ(dialog->addressEntry().text(), "192.168.1.200");
    EXPECT_EQ(dialog->loginIdEntry().text(), "");
    EXPECT_EQ(dialog->passwordEntry().text(), "");
    EXPECT_EQ(dialog->passwordEntry().echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog->messageLine().text(), "");
    EXPECT_TRUE(dialog->messageLine().isReadOnly());
    EXPECT_FALSE(dialog->messageLine().hasFrame());
    EXPECT_EQ(dialog->statusLine().text(), "");
    EXPECT_TRUE(dialog->statusLine().isReadOnly());
    EXPECT_TRUE(dialog->statusLine().hasFrame());
    EXPECT_TRUE(dialog->updateButton().isEnabled());
    EXPECT_EQ(shown(dialog->updateButton().text()), "XML-UPDATE");
    EXPECT_EQ(shown(dialog->closeButton().text()), "Close");
    EXPECT_TRUE(dialog->closeButton().isDefault());
    EXPECT_FALSE(dialog->progressBar().isVisible());
    // The lines span the window; XML-UPDATE stands right of the entries.
    EXPECT_GT(dialog->updateButton().x(), dialog->passwordEntry().geometry().right());
    EXPECT_GE(dialog->statusLine().width(),
              dialog->updateButton().geometry().right() - dialog->addressEntry().x());
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
}

// What XML-UPDATE checks before anything is sent, in its order, and what a failed check leaves.
TEST_F(UpdateWindowTest, ChecksTheFileThenTheEntriesBeforeAnythingIsSent) {
    const std::string good = xmlFile("good.xml", "<?xml version=\"1.0\"?>\n<a/>\n");
    const std::string notXml = xmlFile("plain.xml", "plain text\n");
    const std::string missing = (m_folder.path() / "gone.xml").string();
    struct Case {
        const char* name;
        std::optional<std::string> chosen;  // nothing: the chooser is cancelled
        std::string address;
        std::string loginId;
        std::string password;
        Texts messages;
    };
    const Case cases[] = {
        {"chooser cancelled", std::nullopt, std::string(80, 'a'), "", "", {}},
        {"file gone",
         missing,
         "10.0.0.1",
         "",
         "",
         {"File Open Failure.", "XML File Format Error."}},
        {"not XML and a long address",
         notXml,
         std::string(73, 'a'),
         "",
         "",
         {"XML File Format Error."}},
        {"address of 73",
         good,
         std::string(73, 'a'),
         std::string(16, 'l'),
         "",
         {"Too many characters in Address."}},
        {"address of 72",
         good,
         std::string(72, 'a'),
         "",
         "",
         {"The Address is too long for the FTP transfer (at most 63 characters)."}},
        {"login ID of 16",
         good,
         "10.0.0.1",
         std::string(16, 'l'),
         std::string(16, 'p'),
         {"Too many characters in Login ID."}},
        {"password of 16",
         good,
         "10.0.0.1",
         std::string(15, 'l'),
         std::string(16, 'p'),
         {"Too many characters in Password."}},
    };
    const auto dialog = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompter.clear();
        m_chooserFolders.clear();
        if (c.chosen) {
            m_chosen.push_back(*c.chosen);
        }
        dialog->addressEntry().setText(QString::fromStdString(c.address));
        dialog->loginIdEntry().setText(QString::fromStdString(c.loginId));
        dialog->passwordEntry().setText(QString::fromStdString(c.password));
        dialog->statusLine().setText(QStringLiteral("left from before"));
        dialog->messageLine().setText(QStringLiteral("left from before"));
        pressUpdate(*dialog);
        EXPECT_EQ(m_chooserFolders.size(), 1u);
        EXPECT_EQ(m_prompter.texts(), c.messages);
        EXPECT_EQ(dialog->statusLine().text(), "");
        EXPECT_EQ(dialog->messageLine().text(), "");
        EXPECT_TRUE(dialog->updateButton().isEnabled());
    }
    EXPECT_EQ(m_httpCalls, 0);
}

// Enter in an entry presses Close, the default button; Escape closes too.
TEST_F(UpdateWindowTest, EnterInAnEntryOrEscapeClosesTheWindow) {
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        const auto dialog = open();
        QTest::keyClick(&dialog->loginIdEntry(), static_cast<Qt::Key>(key));
        EXPECT_FALSE(dialog->isVisible()) << key;
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    EXPECT_TRUE(m_prompter.texts().empty());
}

// Tab goes through the window in its order on screen; Alt with a label's underlined letter
// goes to its entry, with a button's letter presses the button; Enter on a focused button
// presses that button.
TEST_F(UpdateWindowTest, KeysGoAsOnScreen) {
    auto dialog = open();
    EXPECT_EQ(QApplication::focusWidget(), &dialog->addressEntry());
    const std::vector<QWidget*> tabOrder = {&dialog->loginIdEntry(), &dialog->passwordEntry(),
                                            &dialog->updateButton(), &dialog->closeButton(),
                                            &dialog->addressEntry()};
    for (QWidget* next : tabOrder) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
    }

    struct Mnemonic {
        Qt::Key key;
        QWidget* focused;
    };
    for (const Mnemonic& m : {Mnemonic{Qt::Key_L, &dialog->loginIdEntry()},
                              Mnemonic{Qt::Key_P, &dialog->passwordEntry()},
                              Mnemonic{Qt::Key_A, &dialog->addressEntry()}}) {
        QTest::keyClick(dialog.get(), m.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), m.focused)
            << QKeySequence(m.key).toString().toStdString();
    }
    const auto labelText = [&](QWidget& entry) {
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->buddy() == &entry) {
                return label->text().toStdString();
            }
        }
        return std::string();
    };
    EXPECT_EQ(labelText(dialog->addressEntry()), "&Address");
    EXPECT_EQ(labelText(dialog->loginIdEntry()), "&Login ID");
    EXPECT_EQ(labelText(dialog->passwordEntry()), "&Password");

    // A button's letter clicks it as a user sees it: pressed, then released a moment later.
    QTest::keyClick(dialog.get(), Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_chooserFolders.size() == 1; }, 2000));
    dialog->updateButton().setFocus();
    QTest::keyClick(&dialog->updateButton(), Qt::Key_Return);
    EXPECT_EQ(m_chooserFolders.size(), 2u);
    EXPECT_TRUE(dialog->isVisible());
    dialog->closeButton().setFocus();
    QTest::keyClick(&dialog->closeButton(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());

    dialog = open();
    QTest::keyClick(dialog.get(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 2000));
    EXPECT_TRUE(m_prompter.texts().empty());
}

// F1 shows the updater's own help page, which explains its messages; Esc closes the help and
// leaves the window open.
TEST_F(UpdateWindowTest, F1ShowsTheHelpPage) {
    const auto dialog = open();
    QTest::keyClick(&dialog->loginIdEntry(), Qt::Key_F1);
    xmlupdate::HelpPage* help = dialog->helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isWindow());
    EXPECT_EQ(help->windowTitle(), "How to Use RX-5 XML File Update");
    EXPECT_EQ(help->documentTitle(), "How to Use RX-5 XML File Update");
    const QString page = help->toPlainText();
    for (const char* message :
         {"File Open Failure.", "XML File Format Error.", "Too many characters in Address.",
          "Communication Error(", "Login ID Error!!", "Login Password Error!!",
          "Device Code Error.", "Script Error!!(getvyxparam)", "Script Error!!(setvyxparam)",
          "Script Returns Error!!", "Update Failure.", "Reboot Time out.", "Firm Sending Error(",
          "Processing(6) Error.", "Processing(7) Error.", "Restart Command Error.",
          "An error occurred during the updating process.", "Please restart RX-5.",
          "Update completed."}) {
        EXPECT_TRUE(page.contains(QString::fromLatin1(message))) << message;
    }
    // Over the window, its whole frame on the screen.
    const QRect helpFrame(help->pos(), help->size().grownBy(expectedFrameMargins(*help)));
    EXPECT_TRUE(helpFrame.contains(dialog->frameGeometry().center()));
    EXPECT_TRUE(help->screen()->availableGeometry().contains(helpFrame));
    QTest::keyClick(help, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(dialog->isVisible());

    m_options.helpPage.clear();
    const auto withoutHelp = open();
    QTest::keyClick(withoutHelp.get(), Qt::Key_F1);
    EXPECT_EQ(withoutHelp->helpWindow(), nullptr);
}

// The file chooser starts in the home folder, then in the folder of the file chosen last (also
// when that file was refused); once that folder has gone, in the home folder again.
TEST_F(UpdateWindowTest, ChooserStartsWhereTheLastFileWasChosen) {
    const std::filesystem::path panels = m_folder.path() / "panels";
    std::filesystem::create_directories(panels);
    writeFile(panels / "plain.xml", "plain text\n");
    const auto dialog = open();
    pressUpdate(*dialog);
    m_chosen.push_back((panels / "plain.xml").string());
    pressUpdate(*dialog);
    pressUpdate(*dialog);
    std::filesystem::remove_all(panels);
    pressUpdate(*dialog);
    const std::string home = m_homeFolder.path().string();
    EXPECT_EQ(m_chooserFolders, (Texts{home, home, panels.string(), home}));
    EXPECT_EQ(m_prompter.texts(), Texts{"XML File Format Error."});
}

// Close, Escape and the close box are refused at once while the update waits for the device
// or sends the file, and the update goes on; once it has ended, Close closes.
TEST_F(UpdateWindowTest, CloseIsRefusedAtOnceWhileAnUpdateRuns) {
    std::atomic<bool> uploadHeld{false};
    m_options.calls.ftpSend = [&](const char*, const char*, const char*, unsigned short, int,
                                  const char*, const char*, int, int) {
        for (int wait = 0; wait < 500 && uploadHeld; ++wait) {
            std::this_thread::sleep_for(10ms);
        }
        return 0;
    };
    const std::string refusal =
        "The update is still running. The window can be closed once it has ended, after the "
        "device has its settings back.";
    for (const bool duringUpload : {false, true}) {
        SCOPED_TRACE(duringUpload ? "sending the file" : "waiting for a command");
        m_prompter.clear();
        // The device holds the first command, or the upload holds, until the test lets it go.
        m_answering = duringUpload;
        uploadHeld = duringUpload;
        m_chosen.push_back(xmlFile("good.xml", "<?xml?>\n"));
        const auto dialog = open();
        QTest::mouseClick(&dialog->updateButton(), Qt::LeftButton);
        ASSERT_TRUE(dialog->updateRunning());
        EXPECT_FALSE(dialog->updateButton().isEnabled());
        EXPECT_EQ(dialog->messageLine().text(), "Please wait for a while.");
        if (duringUpload) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->progressBar().isVisible(); }, 5000));
        }

        QTest::keyClick(&dialog->addressEntry(), Qt::Key_Escape);
        QTest::mouseClick(&dialog->closeButton(), Qt::LeftButton);
        dialog->close();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(m_prompter.shown(), (std::vector<ScriptedPrompter::Shown>(
                                          3, {refusal, PromptIcon::Warning, PromptButtons::Ok})));
        EXPECT_TRUE(dialog->updateRunning());

        m_prompter.clear();
        m_answering = true;
        uploadHeld = false;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->updateRunning(); }, 10000));
        EXPECT_EQ(m_prompter.texts(), Texts{"Update completed."});
        EXPECT_TRUE(dialog->updateButton().isEnabled());
        QTest::mouseClick(&dialog->closeButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
    }
}

// The program never closes during an update; should its window still go away, the worker goes
// on to the end of the finishing steps without touching it.
TEST_F(UpdateWindowTest, WorkerOutlivingTheWindowFinishesWithoutIt) {
    m_answering = false;
    m_chosen.push_back(xmlFile("good.xml", "<?xml?>\n"));
    auto dialog = open();
    QTest::mouseClick(&dialog->updateButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog->updateRunning());
    dialog.reset();
    m_answering = true;
    // Inquiry, FTP on, mark, restart, poll, MODE 1, (the upload,) FTP off, code back, restart,
    // poll.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_httpCalls == 10; }, 10000));
    QTest::qWait(100);
    EXPECT_EQ(m_httpCalls, 10);
    EXPECT_TRUE(m_prompter.texts().empty());
}

// The bar follows the blocks as the FTP library counts them, under the status "Processing(4)":
// busy until the first block, then each count in turn; it is gone before the upload's message.
TEST_F(UpdateWindowTest, UploadShowsTheBlocksSentAsTheyGo) {
    constexpr int kBlocks = 5;
    CRX5XmlUpdateDlg* window = nullptr;
    std::atomic<int> reads{0};
    std::optional<std::tuple<bool, int, std::string>> beforeTheFirstBlock;
    // Each read of the status (on the window's thread) finds one more block sent.
    m_options.ftpStatus = [&](const char* host, int* total, int* done) {
        *total = *done = 0;
        if (std::string(host) != "127.0.0.10") {
            return;
        }
        const int read = ++reads;
        if (read == 1) {
            beforeTheFirstBlock.emplace(window->progressBar().isVisible(),
                                        window->progressBar().maximum(),
                                        window->statusLine().text().toStdString());
            return;
        }
        *total = kBlocks;
        *done = std::min(read - 1, kBlocks);
    };
    m_options.calls.ftpSend = [&](const char*, const char*, const char*, unsigned short, int,
                                  const char*, const char*, int, int) {
        for (int wait = 0; wait < 500 && reads <= kBlocks + 1; ++wait) {
            std::this_thread::sleep_for(10ms);
        }
        return -2;
    };
    m_chosen.push_back(xmlFile("good.xml", "<?xml?>\n"));
    const auto dialog = open();
    window = dialog.get();
    dialog->addressEntry().setText(QStringLiteral("127.0.0.10"));
    dialog->loginIdEntry().setText(QStringLiteral("vyx-user"));
    dialog->passwordEntry().setText(QStringLiteral("qmr-tulvex"));
    std::vector<int> values;
    std::optional<std::tuple<bool, std::string, std::string>> atTwo;
    QImage picture;
    QObject::connect(&dialog->progressBar(), &QProgressBar::valueChanged, [&](int value) {
        values.push_back(value);
        if (value == 2) {
            atTwo.emplace(dialog->progressBar().isVisible(),
                          dialog->progressBar().text().toStdString(),
                          dialog->statusLine().text().toStdString());
            picture = dialog->grab().toImage();
        }
    });
    pressUpdate(*dialog);

    EXPECT_EQ(beforeTheFirstBlock, std::make_tuple(true, 0, std::string("Processing(4)")));
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(atTwo,
              std::make_tuple(true, std::string("2 / 5 blocks"), std::string("Processing(4)")));
    EXPECT_FALSE(dialog->progressBar().isVisible());
    EXPECT_EQ(m_prompter.texts(),
              (Texts{"Firm Sending Error(Connection Error)", "Update completed."}));
    EXPECT_EQ(dialog->statusLine().text(), "Update completed.");
    // The window during an update; RX5_SCREENSHOT_DIR=docs keeps it for docs/rx5xmlupdate.md.
    QString folder = qEnvironmentVariable("RX5_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        folder = QString::fromStdString(m_folder.path().string());
    }
    EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("rx5xmlupdate.png"))));
}

// The file chooser opens over the window, in the folder it is given, listing XML files.
TEST(XmlFileChooser, OpensOverTheWindowInItsFolder) {
    const TempFolder folder;
    QWidget window;
    window.setFixedSize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::optional<std::tuple<std::string, QStringList, QString>> seen;
    QRect chooserFrame;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (chooser == nullptr || !chooser->isVisible()) {
            return;
        }
        seen.emplace(chooser->directory().absolutePath().toStdString(), chooser->nameFilters(),
                     chooser->defaultSuffix());
        chooserFrame =
            QRect(chooser->pos(), chooser->size().grownBy(expectedFrameMargins(*chooser)));
        chooser->reject();
    });
    poll.start(10);
    EXPECT_EQ(xmlupdate::chooseXmlFile(&window, QString::fromStdString(folder.path().string())),
              QString());
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, std::make_tuple(folder.path().string(),
                                     QStringList{QStringLiteral("XML File(*.xml)")},
                                     QStringLiteral("XML")));
    EXPECT_TRUE(chooserFrame.contains(window.frameGeometry().center()));
    EXPECT_TRUE(window.screen()->availableGeometry().contains(chooserFrame));
}

// The updater's shortest message still shows its whole caption "XML File Update": a title bar
// draws a caption up to half as large again as the dialog font, in bold, and needs about four
// lines' height for its buttons and edges.
TEST(UpdaterMessageBoxes, LeaveRoomForTheirCaption) {
    xmlupdate::fitMessageBoxCaptions();
    QtPrompter prompter(QStringLiteral("XML File Update"));
    int boxWidth = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            boxWidth = box->width();
            box->accept();
        }
    });
    poll.start(10);
    prompter.show("Update Failure.", PromptIcon::Warning);

    QFont titleBar = QApplication::font();
    titleBar.setBold(true);
    titleBar.setPointSizeF(titleBar.pointSizeF() * 1.5);
    const int needed = QFontMetrics(titleBar).horizontalAdvance(QStringLiteral("XML File Update")) +
                       4 * QFontMetrics(QApplication::font()).height();
    EXPECT_GE(boxWidth, needed);
}

// The window as a user drives it, against a simulated device over loopback HTTP and FTP.
TEST_F(UpdateWindowTest, UpdatesTheSimulatedDevice) {
    SimulatedRx5 device({.ip = {127, 0, 0, 72}, .restartTime = 200ms});
    ASSERT_TRUE(device.ready());
    PrivateCacheHome cacheHome;

    m_options.ports = {.httpPort = device.httpPort(), .ftpPort = device.ftpPort()};
    m_options.calls = xmlupdate::libraryCalls();
    m_options.ftpStatus = OvFtpClient_GetStatus;
    m_chosen.push_back(xmlFile("panel.xml", "<?xml version=\"1.0\"?>\n<panel/>\n"));
    const auto dialog = open();
    dialog->addressEntry().selectAll();
    QTest::keyClicks(&dialog->addressEntry(), QStringLiteral("127.0.0.72"));
    QTest::keyClicks(&dialog->loginIdEntry(), QStringLiteral("vyx-user"));
    QTest::keyClicks(&dialog->passwordEntry(), QStringLiteral("qmr-tulvex"));
    Texts statuses;
    QObject::connect(&dialog->statusLine(), &QLineEdit::textChanged,
                     [&](const QString& text) { statuses.push_back(text.toStdString()); });

    pressUpdate(*dialog, 20s);

    EXPECT_EQ(m_prompter.shown(),
              (std::vector<ScriptedPrompter::Shown>{
                  {"Update completed.", PromptIcon::Information, PromptButtons::Ok}}));
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "Processing(0)");
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Restarting(1)"), statuses.end());
    EXPECT_EQ(statuses.back(), "Update completed.");
    EXPECT_EQ(dialog->messageLine().text(), "");
    EXPECT_EQ(readFile(device.wwwFolder() / "panel.xml"), "<?xml version=\"1.0\"?>\n<panel/>\n");
    EXPECT_EQ(device.device().state().system.at("user9"), "RX5M");
}

}  // namespace
}  // namespace rx5::test
