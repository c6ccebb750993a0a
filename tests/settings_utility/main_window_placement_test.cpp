// Where the main window opens and how its place is stored.

#include <QPlatformSurfaceEvent>
#include <QScreen>

#include <optional>

#include "common/ui/window_placement.h"
#include "tests/settings_utility/rx5uty_window_fixture.h"

namespace rx5::test {
namespace {

using shell::CMainFrame;
using MainWindowPlacementTest = RX5UtyWindowTest;

// Calls `seen` for every event of the application while it lives.
class EventProbe final : public QObject {
public:
    explicit EventProbe(std::function<void(QObject*, QEvent*)> seen) : m_seen(std::move(seen)) {
        qApp->installEventFilter(this);
    }
    ~EventProbe() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        m_seen(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> m_seen;
};

TEST_F(MainWindowPlacementTest, WindowIsPlacedFromTheStoredPositionOrAtTheOrigin) {
    m_store->setValue(QStringLiteral("MainFrame/left"), -5000);
    m_store->setValue(QStringLiteral("MainFrame/top"), -5000);
    startApp();
    CMainFrame* frame = m_app->mainFrame();
    const QSize page = frame->searchPage()->measuredClientSize();
    const int dpiX = frame->logicalDpiX();
    const int dpiY = frame->logicalDpiY();
    ASSERT_EQ(frame->size(), QSize(page.width() + dpiX * 35 / 96, page.height() + dpiY * 130 / 96));
    ASSERT_EQ(frame->pos(), QPoint(0, 0));
    ASSERT_TRUE(frame->minimumSize() == frame->maximumSize());
    ASSERT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);

    frame->move(120, 80);
    ASSERT_TRUE(
        pollUntil([&] { return m_store->value(QStringLiteral("MainFrame/left")).toInt() == 120; }));
    ASSERT_EQ(m_store->value(QStringLiteral("MainFrame/top")).toInt(), 80);
    ASSERT_EQ(m_store->value(QStringLiteral("MainFrame/right")).toInt(),
              120 + frame->frameGeometry().width());
    m_app.reset();

    startApp();  // the next start opens where the window was left
    ASSERT_EQ(m_app->mainFrame()->pos(), QPoint(120, 80));
}

TEST_F(MainWindowPlacementTest, APositionPartlyOffTheScreenIsMovedOntoIt) {
    // Left on a larger screen or a second monitor: the corner is on this screen, the rest not.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    m_store->setValue(QStringLiteral("MainFrame/left"), available.right() - 100);
    m_store->setValue(QStringLiteral("MainFrame/top"), available.bottom() - 50);
    startApp();
    CMainFrame* frame = m_app->mainFrame();
    const QRect placed(frame->pos(), frame->size().grownBy(rx5::expectedFrameMargins(*frame)));
    ASSERT_TRUE(available.contains(placed));
    ASSERT_EQ(placed.bottomRight(), available.bottomRight());
    // Being placed is no move: the stored corner stays until the user moves the window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    ASSERT_EQ(m_store->value(QStringLiteral("MainFrame/left")).toInt(), available.right() - 100);
}

// What is stored when the window opens (nothing on the first start) and where its frame's corner
// then is.
struct StoredCorner {
    const char* name;
    QVariant storedLeft;  // invalid: nothing stored
    QVariant storedTop;
    QPoint corner;
    friend void PrintTo(const StoredCorner& row, std::ostream* out) { *out << row.name; }
};

class FrameCornerTest : public RX5UtyWindowTest,
                        public ::testing::WithParamInterface<StoredCorner> {};

INSTANTIATE_TEST_SUITE_P(
    Starts, FrameCornerTest,
    ::testing::Values(StoredCorner{"FirstStart", QVariant(), QVariant(), QPoint(0, 0)},
                      StoredCorner{"StoredCorner", QVariant(120), QVariant(80), QPoint(120, 80)},
                      StoredCorner{"StoredOffTheScreen", QVariant(-5000), QVariant(-5000),
                                   QPoint(0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(FrameCornerTest, IsPlacedBeforeTheDesktopSeesTheWindow) {
    const QVariant& storedLeft = GetParam().storedLeft;
    const QVariant& storedTop = GetParam().storedTop;
    const QPoint& corner = GetParam().corner;
    if (storedLeft.isValid()) {
        m_store->setValue(QStringLiteral("MainFrame/left"), storedLeft);
        m_store->setValue(QStringLiteral("MainFrame/top"), storedTop);
    }
    // A window that has no position of its own when its native window is made is placed by
    // the desktop (centred, cascaded); one moved afterwards is taken as its client area's corner.
    std::optional<QPoint> cornerAtCreation;
    EventProbe probe([&](QObject* watched, QEvent* event) {
        const auto* surface = dynamic_cast<QPlatformSurfaceEvent*>(event);
        CMainFrame* frame = m_app ? m_app->mainFrame() : nullptr;
        if (surface && surface->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated &&
            frame && watched == frame->windowHandle() && frame->testAttribute(Qt::WA_Moved)) {
            cornerAtCreation = frame->pos();
        }
    });
    startApp();
    CMainFrame* frame = m_app->mainFrame();
    ASSERT_EQ(cornerAtCreation, std::optional<QPoint>(corner));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    ASSERT_EQ(frame->frameGeometry().topLeft(), corner);
    // Being placed is no move: nothing is stored until the window really moves.
    ASSERT_FALSE(m_store->contains(QStringLiteral("MainFrame/right")));
    ASSERT_EQ(m_store->value(QStringLiteral("MainFrame/left")), storedLeft);

    frame->move(corner + QPoint(30, 20));
    ASSERT_TRUE(pollUntil([&] {
        return m_store->value(QStringLiteral("MainFrame/left")).toInt() == corner.x() + 30;
    }));
    ASSERT_EQ(m_store->value(QStringLiteral("MainFrame/top")).toInt(), corner.y() + 20);
    ASSERT_EQ(m_store->value(QStringLiteral("MainFrame/bottom")).toInt(),
              frame->frameGeometry().bottom() + 1);
}

}  // namespace
}  // namespace rx5::test
