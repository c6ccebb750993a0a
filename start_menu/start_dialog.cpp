/*
 * Builds the start menu's dialog and passes the user's choices to the launcher. The list is filled
 * from kLauncherEntries in order, so a row number serves as the index into that table and into the
 * delegate's icons. The button and a double-click both go through executeSelected(), while F1 goes
 * straight to the launcher. Size comes from the layouts, position from centreOnDesktop() when the
 * dialog is shown.
 */
#include "start_menu/start_dialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include <cstddef>
#include <optional>

#include "common/ui/dialog_scale.h"
#include "common/ui/frame_hints.h"
#include "common/ui/translations.h"
#include "common/ui/window_placement.h"
#include "start_menu/artwork.h"
#include "start_menu/dialog_geometry.h"
#include "start_menu/launcher_fonts.h"

namespace rx5::start {

namespace {

inline constexpr int kBodyMargin = 12;

QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

}  // namespace

// The child widgets are members, so they are destroyed before the QDialog base and it never tries
// to delete them. The help key and the outer layout attach to the dialog, the inner layout to
// m_body.
StartDialog::StartDialog(Launcher& launcher, const QDir& artworkFolder, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_launcher(launcher),
      m_delegate(loadImageList(artworkFolder)),
      m_helpKey(QKeySequence(Qt::Key_F1), this),
      m_layout(this),
      m_bodyLayout(&m_body) {
    setWindowTitle(QCoreApplication::translate("rx5", "Start"));
    withText(&m_execute, QT_TRANSLATE_NOOP("rx5", "&Execute"));
    withText(&m_close, QT_TRANSLATE_NOOP("rx5", "&Close"));

    m_picture.setPixmap(loadPicture(artworkFolder));
    m_picture.setAlignment(Qt::AlignCenter);

    m_list.setItemDelegate(&m_delegate);
    m_list.setAccessibleName(QStringLiteral("Start menu entries"));
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    m_list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list.setUniformItemSizes(true);
    // Giving the list as parent appends the row, which keeps the row numbers equal to the table's
    // indices.
    for (const LauncherEntry& entry : kLauncherEntries) {
        // Shown translated; the English text stays the row's accessible name.
        auto* row = new QListWidgetItem(shownText(entry.text.data()), &m_list);
        row->setData(Qt::AccessibleTextRole, text(entry.text));
    }
    m_list.setCurrentRow(0);
    setPlainFrame(m_list);
    // Both scroll bars are off, so the list must be large enough for its rows: three rows need 3 *
    // 48 = 144 pixels, plus the frame on both sides. The rows have to be added before this point,
    // since count() enters the sum.
    const int frame = m_list.frameWidth();
    m_list.setFixedSize(kColumnWidth + 2 * frame, kRowHeight * m_list.count() + 2 * frame);

    if (std::optional<QFont> font = makeLauncherFont(kListFontWeight)) {
        m_list.setFont(*font);
    }
    if (std::optional<QFont> font = makeLauncherFont(kButtonFontWeight)) {
        m_execute.setFont(*font);
        m_close.setFont(*font);
    }
    // The default button is the one that Enter presses.
    m_execute.setDefault(true);
    connect(&m_execute, &QPushButton::clicked, this, &StartDialog::executeSelected);
    connect(&m_list, &QListWidget::itemDoubleClicked, this, &StartDialog::executeSelected);
    connect(&m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_helpKey, &QShortcut::activated, this,
            [this] { m_launcher.execute(kLauncherEntries[kUsersGuideEntry]); });

    m_bodyLayout.setContentsMargins(kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin);
    m_bodyLayout.setHorizontalSpacing(kBodyMargin);
    // The list spans three grid rows and the buttons take the first two; the empty third row takes
    // the spare height, which keeps the buttons at the top.
    m_bodyLayout.addWidget(&m_list, 0, 0, 3, 1);
    m_bodyLayout.addWidget(&m_execute, 0, 1);
    m_bodyLayout.addWidget(&m_close, 1, 1);
    m_bodyLayout.setRowStretch(2, 1);

    m_layout.setContentsMargins(0, 0, 0, 0);
    m_layout.setSpacing(0);
    // Ties the dialog to the layout's size hint, so the user cannot resize it and it follows its
    // contents, such as a picture of another size.
    m_layout.setSizeConstraint(QLayout::SetFixedSize);
    m_layout.addWidget(&m_picture);
    m_layout.addWidget(&m_body);
}

void StartDialog::executeSelected() {
    // Looks at the selection rather than the current row, because a row can be current without
    // being selected. The launcher reports a failure itself, so its result is not needed here.
    for (int row = 0; row < m_list.count(); ++row) {
        if (m_list.item(row)->isSelected()) {
            m_launcher.execute(kLauncherEntries[static_cast<std::size_t>(row)]);
            return;
        }
    }
}

void StartDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; the dialog then stays where the user left it.
    if (!event->spontaneous()) {
        centreOnDesktop();
        // The desktop's close keys (Alt+F4) need the close function, which the desktop shows as
        // its close box; nothing to resize or maximise.
        applyFrameHints(*this, {.close = true});
    }
}

void StartDialog::centreOnDesktop() {
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // size() leaves out the window frame, so the expected margins are added to centre the window
    // as a whole. On a desktop 1920 wide, a frame of 500 gives left = 960 - 250 = 710.
    const QSize frame = size().grownBy(expectedFrameMargins(*this));
    const WindowOrigin origin =
        centredOrigin(desktop.width(), desktop.height(), frame.width(), frame.height());
    // The desktop's middle, kept whole on its free area where panels would cover it.
    placeOnScreen(*this, desktop.topLeft() + QPoint(origin.left, origin.top));
}

}  // namespace rx5::start
