#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "settings_utility/detailed_settings/retrieval_page.h"
#include "settings_utility/discovery/search_page.h"
#include "start_menu/start_dialog.h"
#include "tests/start_menu/launch_fixtures.h"
#include "tests/support/scripted_prompter.h"

namespace rx5 {
namespace {

enum class Edge { Left, Top, Right, Bottom };

// Whether the frame line of `view` shows on one edge in `window`'s picture: somewhere across the
// device pixels of the view's outermost logical pixel, at the middle of that edge, a pixel is
// clearly darker than both the window and the list background.
bool edgeShows(const QImage& window, const QWidget& windowWidget, const QAbstractItemView& view,
               Edge edge) {
    const double ratio = window.devicePixelRatio();
    const QRect area(view.mapTo(&windowWidget, QPoint(0, 0)), view.size());
    // Dark means at least 30 below the darker of the two backgrounds, so neither the window nor
    // the list area can pass for a line. With lightness 255 and 240 a pixel must be below 210.
    const int darkest = std::min(view.palette().color(QPalette::Base).lightness(),
                                 windowWidget.palette().color(QPalette::Window).lightness()) -
                        30;
    const auto darkAt = [&](double x, double y) {
        const QPoint device(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
        return window.pixelColor(device).lightness() < darkest;
    };
    // Each logical pixel covers 1.5 device pixels: look at every device pixel it touches.
    for (const double step : {0.0, 0.4, 0.8}) {
        const double midX = area.center().x();
        const double midY = area.center().y();
        bool dark = false;
        switch (edge) {
            case Edge::Left:
                dark = darkAt(area.left() + step, midY);
                break;
            case Edge::Top:
                dark = darkAt(midX, area.top() + step);
                break;
            case Edge::Right:
                // QRect::right() is the last column inside the rectangle, not the one after it, so
                // the steps stay on the view's own pixels; bottom() works the same way.
                dark = darkAt(area.right() + step, midY);
                break;
            case Edge::Bottom:
                dark = darkAt(midX, area.bottom() + step);
                break;
        }
        if (dark) {
            return true;
        }
    }
    return false;
}

void expectAllEdges(QWidget& window, const QAbstractItemView& view, const char* name) {
    const QImage picture = window.grab().toImage();
    // The sampling steps are made for this ratio. At another one the test stops here instead of
    // passing without having checked the scaled frame.
    ASSERT_EQ(picture.devicePixelRatio(), 1.5);
    for (const auto& [edge, edgeName] : {std::pair{Edge::Left, "left"},
                                         {Edge::Top, "top"},
                                         {Edge::Right, "right"},
                                         {Edge::Bottom, "bottom"}}) {
        EXPECT_TRUE(edgeShows(picture, window, view, edge)) << name << ", " << edgeName;
    }
}

TEST(ListFramesAtScale150, StartMenuListKeepsItsFourBorders) {
    test::FakeOpener opener;
    test::ScriptedPrompter prompter;
    start::Launcher launcher(opener.opener(), prompter, {});
    // Locals are destroyed in reverse order, so the dialog goes before the launcher and prompter
    // it was built with.
    start::StartDialog dialog(launcher, QDir(QStringLiteral(RX5START_SOURCE_DIR "/artwork")));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    expectAllEdges(dialog, dialog.list(), "the list of actions");
}

TEST(ListFramesAtScale150, SearchPageListsKeepTheirFourBorders) {
    test::ScriptedPrompter prompter;
    discovery::CRX5Init page(prompter, {}, {});
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Both lists are checked without any search having been started, so the frames have to show
    // around lists as they first appear.
    expectAllEdges(page, *page.resultView(), "the search results");
    expectAllEdges(page, *page.adapterList(), "the computer's addresses");
}

TEST(ListFramesAtScale150, DetailedSettingsListKeepsItsFourBorders) {
    // Declared before the page and so removed after it. The new folder, the clock that stands at 0
    // and the default settings give the page the same start on each run.
    const QTemporaryDir dataFolder;
    detailed::PageContext context;
    context.services.dataFolder = dataFolder.path().toStdString();
    context.services.prompter = std::make_shared<test::ScriptedPrompter>();
    context.services.clock = [] { return std::int64_t{0}; };
    context.services.settings = [] { return detailed::ExchangeSettings{}; };
    detailed::CRX5Dset page(context);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    expectAllEdges(page, *page.settingsList(), "the settings list");
}

}  // namespace
}  // namespace rx5
