#include "common/ui/translations.h"

#include <QApplication>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>

#include <array>
#include <string_view>

#include <gtest/gtest.h>

#include "common/ui/buddy_label.h"
#include "common/ui/dialog_scale.h"
#include "common/ui/ipv4_field.h"
#include "tests/support/qt_printers.h"

// Each suite runs in a process started with its desktop's language (tests/translations/
// CMakeLists.txt): the language is read once per process.
namespace rx5 {
namespace {

const QString kProgramFolder = QStringLiteral(RX5_PROGRAM_FOLDER);

QString cancelButtonText() {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text();
}

struct LanguageCase {
    const char* locale;
    bool japanese;
};

class LanguageChoice : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageChoice, OnlyJapaneseChoosesTheJapaneseTexts) {
    EXPECT_EQ(wantsJapanese(QLocale(QString::fromLatin1(GetParam().locale))), GetParam().japanese);
}

INSTANTIATE_TEST_SUITE_P(Locales, LanguageChoice,
                         ::testing::Values(LanguageCase{"ja_JP", true}, LanguageCase{"ja", true},
                                           LanguageCase{"C", false}, LanguageCase{"en_US", false},
                                           LanguageCase{"en_GB", false},
                                           LanguageCase{"zh_CN", false},
                                           LanguageCase{"de_DE", false}));

TEST(LanguageChoice, AccessibleNamesAreTheEnglishTextsWithoutMnemonics) {
    EXPECT_EQ(accessibleText("Port Num&ber"), QStringLiteral("Port Number"));
    EXPECT_EQ(accessibleText("&Search"), QStringLiteral("Search"));
    EXPECT_EQ(accessibleText("Save && Close"), QStringLiteral("Save & Close"));
    EXPECT_EQ(accessibleText("Setting Item"), QStringLiteral("Setting Item"));
}

// LANG=C and LANG=en_US.UTF-8: nothing is loaded and every text stays byte for byte English,
// though the Japanese catalogue lies beside the program.
TEST(EnglishDesktop, LoadsNoCatalogueAndKeepsTheEnglishTexts) {
    ASSERT_FALSE(wantsJapanese(QLocale::system()));
    EXPECT_FALSE(installTranslations(*qApp, kProgramFolder));
    EXPECT_EQ(shownText("&Search"), QStringLiteral("&Search"));
    EXPECT_EQ(shownMessage("Sending Failure(Communication Time-out)"),
              QStringLiteral("Sending Failure(Communication Time-out)"));
    EXPECT_EQ(
        QString::fromStdString(partOutOfRangeText(300)),
        QStringLiteral("300 is not a valid entry. Please specify a value between 0 and 255."));
    EXPECT_EQ(cancelButtonText(), QStringLiteral("Cancel"));
    EXPECT_EQ(helpFolderNames(), QStringList{QStringLiteral("help")});

    QPushButton button;
    withText(&button, "&Change Settings");
    EXPECT_EQ(button.text(), QStringLiteral("&Change Settings"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Change Settings"));
}

// LANG=ja_JP.UTF-8: Qt's catalogue and ours are loaded; the accessible names stay English.
TEST(JapaneseDesktop, LoadsBothCataloguesAndShowsTheJapaneseTexts) {
    ASSERT_TRUE(wantsJapanese(QLocale::system()));
    ASSERT_TRUE(installTranslations(*qApp, kProgramFolder));
    EXPECT_EQ(shownText("&Search"), QStringLiteral("検索(&S)"));
    EXPECT_EQ(cancelButtonText(), QStringLiteral("キャンセル"));  // Qt's own catalogue
    EXPECT_EQ(helpFolderNames(), (QStringList{QStringLiteral("help/ja"), QStringLiteral("help")}));

    QGroupBox box;
    withText(&box, "Wireless LAN Settings");
    EXPECT_EQ(box.title(), QStringLiteral("無線LAN の設定"));
    EXPECT_EQ(box.accessibleName(), QStringLiteral("Wireless LAN Settings"));

    QLineEdit field;
    std::unique_ptr<QLabel> label(buddyLabel("Port Num&ber", &field, nullptr));
    EXPECT_EQ(label->text(), QStringLiteral("ポート番号(&B)"));
    EXPECT_EQ(field.accessibleName(), QStringLiteral("Port Number"));

    EXPECT_EQ(QString::fromStdString(partOutOfRangeText(300)),
              QStringLiteral("300 は無効な値です。0 から 255 までの値を指定してください。"));
}

// A Japanese font's own average character counts its full-width characters, twice as wide as
// its letters: the windows' sizes follow the letters, or they open twice as large.
TEST(JapaneseDesktop, WindowSizesFollowTheFontsLatinLetters) {
    const QFont font = QApplication::font();
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double letters = QFontMetrics(font).horizontalAdvance(alphabet) / 52.0;
    EXPECT_LE(averageLatinCharWidth(font), letters);
    EXPECT_LE(scaledPixels(600, font), std::lround(600 * std::max(1.0, letters / 6.0)));
}

// Messages of the cores: whole, or a known text with a bracketed result.
struct MessageCase {
    const char* english;
    const char* japanese;
};

class JapaneseDesktopMessages : public ::testing::TestWithParam<MessageCase> {
protected:
    static void SetUpTestSuite() {
        installTranslations(*qApp, kProgramFolder);
        static constexpr std::array<std::string_view, 3> kPatterns = {
            "The %1 contains a character that the device cannot store.",
            "The character(s) below cannot be input.\n%1\n (%2)",
            "The network card \"%1\" cannot be used: %2"};
        addMessageTemplates(kPatterns);
    }
};

TEST_P(JapaneseDesktopMessages, ShowsTheMessageInJapanese) {
    EXPECT_EQ(shownMessage(GetParam().english), QString::fromUtf8(GetParam().japanese));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, JapaneseDesktopMessages,
    ::testing::Values(
        MessageCase{"Reception Successful", "受信しました"},
        MessageCase{"Search Failure(Reception Error)", "検索できませんでした(受信エラー)"},
        MessageCase{"Sending Failure(Communication Time-out)",
                    "送信できませんでした(通信タイムアウト)"},
        MessageCase{"Network Details : Communication Error (Socket Error)",
                    "ネットワーク詳細: 通信エラー (ソケットエラー)"},
        MessageCase{"Processing(3)", "処理中(3)"},
        // Made from a pattern: the pattern and the values the catalogue has are
        // translated, the others shown as they are.
        MessageCase{"The POP User ID contains a character that the device cannot "
                    "store.",
                    "POPユーザーID に機器が保存できない文字が含まれています。"},
        MessageCase{"The character(s) below cannot be input.\nSpace < >\n (ESS-ID)",
                    "次の文字は入力できません。\nスペース < >\n (ESS-ID)"},
        MessageCase{"The network card \"wlan0\" cannot be used: No such device",
                    "ネットワークアダプター「wlan0」は使用できません: No such device"},
        // Not in the catalogue: shown as it is.
        MessageCase{"Find Command Err rtn = -1, pszError = x",
                    "Find Command Err rtn = -1, pszError = x"},
        MessageCase{"(", "("}, MessageCase{"", ""}));

}  // namespace
}  // namespace rx5
