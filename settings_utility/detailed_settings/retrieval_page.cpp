/*
 * Builds the page on which a device is named, its settings are listed and the editor is opened,
 * and passes what the user does on to the RetrievalController. The controller answers through the
 * RetrievalView overrides, which fill the widgets, swap the buttons and run the poll timer, so
 * connection data goes out as ConnectionFields and comes back as rows and texts. The page itself
 * holds display state: whether passwords are shown, and whether the focus was on the button that a
 * read hides. The widgets must exist before the controller is initialized, since it can call back
 * into them.
 */
#include "settings_utility/detailed_settings/retrieval_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "common/ui/buddy_label.h"
#include "common/ui/dialog_scale.h"
#include "common/ui/focus_frame.h"
#include "common/ui/radio_focus.h"
#include "common/ui/translations.h"
#include "common/ui/window_placement.h"
#include "settings_utility/detailed_settings/field_text.h"
#include "settings_utility/detailed_settings/settings_editor_dialog.h"

namespace rx5::detailed {

// The members are built in the order the class declares them: m_session reads m_context, not the
// moved-from parameter, and the address field takes its prompter from m_session. Keep those two
// declared above the widgets.
CRX5Dset::CRX5Dset(PageContext context, QWidget* parent)
    : QWidget(parent),
      m_context(std::move(context)),
      m_session(m_context.services),
      m_list(new QTreeWidget(this)),
      m_settingsHistory(new PopupComboBox(this)),
      m_loginHistory(new PopupComboBox(this)),
      m_domainRadio(withText(new QRadioButton(this), QT_TRANSLATE_NOOP("rx5", "D&omain"))),
      m_addressRadio(withText(new QRadioButton(this), QT_TRANSLATE_NOOP("rx5", "IP &Address"))),
      m_domain(new QLineEdit(this)),
      m_address(new Ipv4Field(*m_session.services.prompter, this)),
      m_loginId(new QLineEdit(this)),
      m_password(new QLineEdit(this)),
      m_port(digitsField(this)),
      m_getSettings(withText(new QPushButton(this), QT_TRANSLATE_NOOP("rx5", "&Get Settings"))),
      m_status(new QLabel(this)),
      m_cancel(withText(new QPushButton(this), QT_TRANSLATE_NOOP("rx5", "&Cancel"))),
      m_changeSettings(
          withText(new QPushButton(this), QT_TRANSLATE_NOOP("rx5", "Change &Settings"))) {
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QCoreApplication::translate("rx5", "Setting Item"),
                             QCoreApplication::translate("rx5", "Settings")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setItemsExpandable(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->header()->setStretchLastSection(false);
    setPlainFrame(*m_list);  // keeps all four sides at fractional scale factors
    showFocusOnFrame(*m_list);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &CRX5Dset::showListMenu);
    // 210 and 190 pixels in the original's font: scaled to this one, and wider still in the same
    // proportion when the longest label would not fit.
    int widestLabel = 0;
    for (const ParamLabel& label : kParamLabels) {
        widestLabel =
            std::max(widestLabel, m_list->fontMetrics().horizontalAdvance(qtText(label.label)));
    }
    // Three average characters are added to the longest label, so that the cell's margins do not
    // cut it short. If 210 scales to 260 and the label needs 270 plus 24, the column is 294 wide.
    const int itemWidth = std::max(
        scaledPixels(210, m_list->font()),
        widestLabel + static_cast<int>(std::lround(3 * averageLatinCharWidth(m_list->font()))));
    // Multiplied before it is divided, as 190 / 210 alone is 0 in whole numbers: an item column of
    // 294 gives 294 * 190 / 210 = 266.
    const int valueWidth = itemWidth * 190 / 210;
    m_list->setColumnWidth(0, itemWidth);
    m_list->setColumnWidth(1, valueWidth);
    m_list->setMinimumWidth(itemWidth + valueWidth + 2 * m_list->frameWidth() +
                            m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_list->setMinimumHeight(m_list->fontMetrics().height() * 12);

    m_password->setEchoMode(QLineEdit::Password);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setMinimumWidth(scaledPixels(90, m_status->font()));

    auto* history = new QHBoxLayout;
    history->addWidget(
        buddyLabel(QT_TRANSLATE_NOOP("rx5", "Se&ttings History"), m_settingsHistory, this));
    history->addWidget(m_settingsHistory, 1);

    auto* frame = withText(new QGroupBox(this), QT_TRANSLATE_NOOP("rx5", "Settings"));
    auto* fields = new QGridLayout(frame);
    fields->addWidget(buddyLabel(QT_TRANSLATE_NOOP("rx5", "Histor&y"), m_loginHistory, frame), 0,
                      0);
    fields->addWidget(m_loginHistory, 0, 1);
    fields->addWidget(m_domainRadio, 1, 0);
    fields->addWidget(m_domain, 1, 1);
    fields->addWidget(m_addressRadio, 2, 0);
    fields->addWidget(m_address, 2, 1);
    m_address->setAccessibleName(QStringLiteral("IP Address"));
    fields->addWidget(buddyLabel(QT_TRANSLATE_NOOP("rx5", "&Login ID"), m_loginId, frame), 3, 0);
    fields->addWidget(m_loginId, 3, 1);
    fields->addWidget(buddyLabel(QT_TRANSLATE_NOOP("rx5", "&Password"), m_password, frame), 4, 0);
    fields->addWidget(m_password, 4, 1);
    fields->addWidget(buddyLabel(QT_TRANSLATE_NOOP("rx5", "Port &Number"), m_port, frame), 5, 0);
    fields->addWidget(m_port, 5, 1);

    // "Cancel" takes the place of "Get Settings" while a read runs.
    auto* buttons = new QGridLayout;
    buttons->addWidget(m_getSettings, 0, 0);
    buttons->addWidget(m_cancel, 0, 0);
    buttons->addWidget(m_status, 0, 1);
    buttons->addWidget(m_changeSettings, 0, 2);
    buttons->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(history);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    // Enter presses the button that has the focus, as in a dialog.
    for (QPushButton* button : {m_getSettings, m_cancel, m_changeSettings}) {
        button->setAutoDefault(true);
    }
    // Tab goes as the page reads: the chosen radio, then its field.
    tabToCheckedRadio({m_domainRadio, m_addressRadio});
    setTabOrder(m_loginHistory, m_domainRadio);
    setTabOrder(m_domainRadio, m_domain);
    setTabOrder(m_domain, m_addressRadio);
    setTabOrder(m_addressRadio, m_address);
    setTabOrder(m_address, m_loginId);

    m_resultPollTimer.setInterval(static_cast<int>(m_context.resultPollPeriod.count()));
    connect(&m_resultPollTimer, &QTimer::timeout, this, [this] { m_controller->timerTick(); });
    // setChecked does not send clicked, so the controller is not told of a change that it made
    // itself through showConnectionFields.
    connect(m_domainRadio, &QRadioButton::clicked, this, [this] { chooseDomain(true); });
    connect(m_addressRadio, &QRadioButton::clicked, this, [this] { chooseDomain(false); });
    connect(m_loginHistory, &PopupComboBox::aboutToPopUp, this,
            [this] { m_controller->loginHistoryOpened(); });
    // activated is not sent by setCurrentIndex, so refilling the list does not trigger it. The
    // index is the host's position in the vector given to showLoginHistory.
    connect(m_loginHistory, &QComboBox::activated, this, [this](int index) {
        m_controller->loginHistoryChosen(static_cast<std::size_t>(index));
    });
    connect(m_settingsHistory, &PopupComboBox::aboutToPopUp, this,
            [this] { m_controller->settingsHistoryOpened(); });
    connect(m_settingsHistory, &QComboBox::activated, this, [this](int index) {
        m_controller->settingsHistoryChosen(m_settingsHistory->itemText(index).toStdString());
    });
    connect(m_getSettings, &QPushButton::clicked, this, [this] { m_controller->getSettings(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_controller->cancel(); });
    connect(m_changeSettings, &QPushButton::clicked, this,
            [this] { m_controller->changeSettings(); });

    // RetrievalView is a private base, so the conversion has to be made here, inside the class;
    // make_unique could not do it.
    m_controller =
        std::make_unique<RetrievalController>(m_session, static_cast<RetrievalView&>(*this));
    m_controller->initialize();
}

// m_controller is the last member and so is destroyed first, while the session and the timer it
// works with still exist. The child widgets go later, with the QWidget base.
CRX5Dset::~CRX5Dset() = default;

CNetDSetDlg* CRX5Dset::editor() const {
    return m_editor;
}

void CRX5Dset::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_controller->pageShown();
}

// The menu lives on the stack and exec() blocks until it closes. Ticking its entry redraws the
// controller's present rows with or without the passwords, with no new read from the device.
void CRX5Dset::showListMenu(const QPoint& position) {
    QMenu menu(this);
    QAction* show = menu.addAction(QCoreApplication::translate("rx5", "Show Passwords"));
    show->setCheckable(true);
    show->setChecked(m_showPasswords);
    connect(show, &QAction::toggled, this, [this](bool on) {
        m_showPasswords = on;
        showSettingsRows(m_controller->rows());
    });
    // A QPointer: it turns null by itself when the local menu is destroyed at the end of this
    // method.
    m_listMenu = &menu;
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

void CRX5Dset::chooseDomain(bool domain) {
    m_domain->setEnabled(domain);
    m_address->setEnabled(!domain);
    m_controller->domainChosen(domain);
}

ConnectionFields CRX5Dset::connectionFields() const {
    ConnectionFields fields;
    fields.domain = m_domainRadio->isChecked();
    fields.domainText = m_domain->text().toStdString();
    fields.addressText = m_address->text();
    fields.loginId = m_loginId->text().toStdString();
    fields.password = m_password->text().toStdString();
    fields.port = m_port->text().toStdString();
    return fields;
}

// A host text that is absent leaves its field as it was, while login ID, password and port are
// replaced even by empty text. The enabling is repeated here because setChecked does not send the
// clicked signal that leads to chooseDomain.
void CRX5Dset::showConnectionFields(const ConnectionFields& fields) {
    m_domainRadio->setChecked(fields.domain);
    m_addressRadio->setChecked(!fields.domain);
    if (fields.domainText) {
        m_domain->setText(qtText(*fields.domainText));
    }
    if (fields.addressText) {
        showAddress(*m_address, AddressField::showing(*fields.addressText));
    }
    m_loginId->setText(qtText(fields.loginId));
    m_password->setText(qtText(fields.password));
    m_port->setText(qtText(fields.port));
    m_domain->setEnabled(fields.domain);
    m_address->setEnabled(!fields.domain);
}

// Rebuilds the list for new rows and when "Show Passwords" changes. Hiding is left to
// rowValueText, so the rows keep the true values.
void CRX5Dset::showSettingsRows(const std::vector<SettingsRow>& rows) {
    m_list->clear();
    for (const SettingsRow& row : rows) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, shownText(row.label.c_str()));
        item->setText(1, qtText(rowValueText(row, m_showPasswords)));
    }
}

void CRX5Dset::showLoginHistory(const std::vector<std::string>& hosts,
                                std::optional<std::size_t> selected) {
    m_loginHistory->clear();
    for (const std::string& host : hosts) {
        m_loginHistory->addItem(qtText(host));
    }
    // Set after the items are added, because a combo box selects its first item by itself when it
    // is filled from empty. No selection becomes -1, which shows a blank box.
    m_loginHistory->setCurrentIndex(selected ? static_cast<int>(*selected) : -1);
}

void CRX5Dset::setLoginHistoryEnabled(bool enabled) {
    m_loginHistory->setEnabled(enabled);
}

void CRX5Dset::showSettingsHistory(const std::vector<std::string>& entries) {
    m_settingsHistory->clear();
    for (const std::string& entry : entries) {
        m_settingsHistory->addItem(qtText(entry));
    }
    m_settingsHistory->setCurrentIndex(-1);
}

void CRX5Dset::setStatusText(std::string_view text) {
    m_status->setText(shownMessage(std::string(text)));
}

// "Cancel" takes the place of "Get Settings" while a read runs, and the focus with it when
// "Get Settings" had it; afterwards "Get Settings" takes it back.
void CRX5Dset::showGetSettings(bool visible, bool enabled) {
    // Noted before the button hides, since hiding it moves the focus away. The "or" keeps an
    // earlier yes when this runs again with the button already hidden.
    m_readerHadFocus = m_readerHadFocus || m_getSettings->hasFocus();
    m_getSettings->setVisible(visible);
    m_getSettings->setEnabled(enabled);
}

// Must follow showGetSettings at both ends of a read. At the start that call notes the focus, then
// "Cancel" takes it and the flag stays true; at the end "Get Settings" is visible again, gets the
// focus, and the flag is cleared. In the other order the note would come too late, or the focus
// would go to a hidden button.
void CRX5Dset::showCancel(bool visible) {
    m_readerHadFocus = m_readerHadFocus || m_cancel->hasFocus();
    m_cancel->setVisible(visible);
    if (m_readerHadFocus) {
        (visible ? m_cancel : m_getSettings)->setFocus(Qt::OtherFocusReason);
        m_readerHadFocus = visible;
    }
}

// The timer runs exactly while the page waits for a device: the page shows a busy cursor then,
// which still says that "Cancel" and the rest of the window take input.
void CRX5Dset::startResultPoll() {
    m_resultPollTimer.start();
    setCursor(Qt::BusyCursor);
}

void CRX5Dset::stopResultPoll() {
    m_resultPollTimer.stop();
    unsetCursor();
}

// The editor lives on the stack and shares the page's session. exec() runs its own event loop, so
// the page's timers and signals go on meanwhile.
void CRX5Dset::runEditor(const ParamValues& values) {
    CNetDSetDlg editor(m_session, values, m_context, this);
    // Modal to the main window only, so that the help it opens takes input meanwhile.
    editor.setWindowModality(Qt::WindowModal);
    placeOverParent(editor);
    m_editor = &editor;
    editor.exec();
    m_editor = nullptr;
}

}  // namespace rx5::detailed
