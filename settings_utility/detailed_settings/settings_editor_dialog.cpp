/*
 * Shows the settings of a device in an editable form and sends them, or a restart, through an
 * EditorController. The constructor builds the widgets, makes the controller and puts its opening
 * values into them; from then on button clicks go to the controller, which talks back through the
 * view methods for fields, status, buttons and timer. EditorFields carries the form's contents in
 * both directions: showFields writes it and fields() reads it, so the two must map the widgets
 * alike. While an exchange runs, the dialog refuses to close and "Cancel" stands in for the button
 * that started it.
 */
#include "settings_utility/detailed_settings/settings_editor_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

#include "common/ui/buddy_label.h"
#include "common/ui/dialog_scale.h"
#include "common/ui/radio_focus.h"
#include "common/ui/translations.h"
#include "common/ui/window_placement.h"

namespace rx5::detailed {
namespace {

constexpr const char* kHelpTopic = "detailed.html#editor";

// Neither button is checked yet; setSwitch does that. The two exclude each other through their
// shared parent, so they rely on group() moving them into a box of their own: left directly in the
// dialog, the pairs would form one large exclusive set.
CNetDSetDlg::Switch makeSwitch(QWidget* parent) {
    return {withText(new QRadioButton(parent), QT_TRANSLATE_NOOP("rx5", "ON")),
            withText(new QRadioButton(parent), QT_TRANSLATE_NOOP("rx5", "OFF"))};
}

QLineEdit* passwordField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

// A group box with its rows: a label (or none) and a field each.
QGroupBox* group(QWidget* parent, const char* title,
                 std::initializer_list<std::pair<const char*, QWidget*>> rows,
                 const CNetDSetDlg::Switch* onOff = nullptr) {
    auto* box = withText(new QGroupBox(parent), title);
    auto* grid = new QGridLayout(box);
    // Counts the grid rows in use. With a switch the radios take row 0 across both columns and the
    // fields start at row 1; without one the fields start at row 0.
    int row = 0;
    if (onOff != nullptr) {
        auto* radios = new QHBoxLayout;
        radios->addWidget(onOff->on);
        radios->addWidget(onOff->off);
        radios->addStretch();
        grid->addLayout(radios, row++, 0, 1, 2);
    }
    // A null label leaves the first column empty, and the field still goes in the second. Adding
    // the widgets to the grid also makes the box their parent, whatever they were created under.
    for (const auto& [label, field] : rows) {
        if (label != nullptr) {
            grid->addWidget(buddyLabel(label, field, box), row, 0);
        }
        grid->addWidget(field, row++, 1);
    }
    return box;
}

// Both calls are needed: Qt ignores unchecking the checked button of an exclusive pair, so turning
// a switch off works by checking OFF, which then releases ON.
void setSwitch(const CNetDSetDlg::Switch& pair, bool on) {
    pair.on->setChecked(on);
    pair.off->setChecked(!on);
}

}  // namespace

// The order matters: the widgets first, then the connections and the tab order that refer to them,
// then the controller, and last the opening values it supplies. The timer and button handlers use
// m_controller, which is null until near the end, so the timer must not be started nor a button
// clicked before that.
CNetDSetDlg::CNetDSetDlg(DetailedSession& session, ParamValues values, const PageContext& context,
                         QWidget* parent)
    : QDialog(parent), m_showHelp(context.showHelp) {
    setWindowTitle(QCoreApplication::translate("rx5", "Detailed network Settings"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildLayout(*session.services.prompter);

    m_resultPollTimer.setInterval(static_cast<int>(context.resultPollPeriod.count()));
    connect(&m_resultPollTimer, &QTimer::timeout, this, [this] { m_controller->timerTick(); });
    // Watching ON is enough, since toggled reports both its checking and its unchecking. Unlike
    // clicked, it also comes when showFields changes a switch.
    for (const Switch* pair : {&m_w.dns, &m_w.wlan, &m_w.pop, &m_w.ipBlock}) {
        connect(pair->on, &QRadioButton::toggled, this, &CNetDSetDlg::updateEnabling);
    }
    // clicked, not toggled: the controller hears of a user's choice and not of the radios set in
    // showFields.
    connect(m_w.recipientDomain, &QRadioButton::clicked, this, [this] {
        m_controller->domainChosen(true);
        updateEnabling();
    });
    connect(m_w.recipientAddress, &QRadioButton::clicked, this, [this] {
        m_controller->domainChosen(false);
        updateEnabling();
    });
    connect(m_w.send, &QPushButton::clicked, this, [this] { m_controller->sendSettings(); });
    connect(m_w.restart, &QPushButton::clicked, this, [this] { m_controller->restart(); });
    connect(m_w.cancel, &QPushButton::clicked, this, [this] { m_controller->cancel(); });
    // Closes through reject(), so that the button meets the same refusal as Escape while an
    // exchange runs.
    connect(m_w.close, &QPushButton::clicked, this, &CNetDSetDlg::reject);
    const auto showHelp = [this] {
        if (m_showHelp) {
            m_showHelp(QString::fromLatin1(kHelpTopic));
        }
    };
    connect(m_w.help, &QPushButton::clicked, this, showHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, showHelp);
    // A field reached by its Alt key on a screen too low for the groups scrolls into view, as
    // one reached by Tab does.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The focus may be null, when the application loses it, or lie in another window or on the
        // buttons; only a widget inside the scrolled content is brought into view. With this
        // dialog as the connection's context, Qt drops the connection when the dialog goes, though
        // qApp lives on.
        if (now != nullptr && m_scroll->widget()->isAncestorOf(now)) {
            m_scroll->ensureWidgetVisible(now);
        }
    });
    // Tab goes as the dialog reads: into each radio pair at the chosen radio, and in the
    // Recipient group each radio before its field.
    for (const Switch* pair : {&m_w.dns, &m_w.wlan, &m_w.pop, &m_w.ipBlock}) {
        tabToCheckedRadio({pair->on, pair->off});
    }
    tabToCheckedRadio({m_w.recipientDomain, m_w.recipientAddress});
    setTabOrder(m_w.recipientDomain, m_w.recipientDomainText);
    setTabOrder(m_w.recipientDomainText, m_w.recipientAddress);
    setTabOrder(m_w.recipientAddress, m_w.recipientAddressField);
    setTabOrder(m_w.recipientAddressField, m_w.recipientLoginId);

    // The controller takes over the values, so the parameter must not be read below. It gets the
    // dialog as its view, whose widgets exist by now.
    m_controller = std::make_unique<EditorController>(session, static_cast<EditorView&>(*this),
                                                      std::move(values), context.adapterAddresses);
    showFields(m_controller->openingFields());
    m_w.cancel->hide();
}

CNetDSetDlg::~CNetDSetDlg() = default;

// Creates the widgets, sets their widths, sorts them into titled boxes in two columns, puts these
// in a scroll area above the status and buttons, and finally measures the window. The widgets
// start as children of the dialog, and the layouts move the fields into their boxes.
void CNetDSetDlg::buildLayout(Prompter& prompter) {
    const auto address = [this, &prompter] { return new Ipv4Field(prompter, this); };
    m_w.ipAddress = address();
    m_w.subnetMask = address();
    m_w.gateway = address();
    m_w.loginId = new QLineEdit(this);
    m_w.loginPassword = passwordField(this);
    m_w.dns = makeSwitch(this);
    m_w.dnsPrimary = address();
    m_w.dnsSecondary = address();
    m_w.wlan = makeSwitch(this);
    m_w.essId = new QLineEdit(this);
    m_w.wepKeyType = new QComboBox(this);
    // The order is fixed: showFields and fields() take index 0 as a hexadecimal key and index 1 as
    // a character string.
    m_w.wepKeyType->addItems({QCoreApplication::translate("rx5", "Hexadecimal"),
                              QCoreApplication::translate("rx5", "Character string")});
    m_w.wepKey = passwordField(this);
    m_w.httpPort = digitsField(this);
    m_w.ftpPort = digitsField(this);
    m_w.dtpPort = digitsField(this);
    m_w.timeDiff = new QComboBox(this);
    // Filled in item order, because the index in the box is used directly as
    // EditorFields::timeDiffItem.
    for (std::size_t item = 0; item < kTimeDiffItemCount; ++item) {
        m_w.timeDiff->addItem(qtText(timeDiffItemText(item)));
    }
    m_w.smtpServerName = new QLineEdit(this);
    m_w.pop = makeSwitch(this);
    m_w.popServerName = new QLineEdit(this);
    m_w.popUserId = new QLineEdit(this);
    m_w.popPassword = passwordField(this);
    m_w.popPort = digitsField(this);
    m_w.ipBlock = makeSwitch(this);
    for (Ipv4Field*& field : m_w.permitted) {
        field = address();
    }
    m_w.recipientDomain = withText(new QRadioButton(this), QT_TRANSLATE_NOOP("rx5", "Domain"));
    m_w.recipientAddress = withText(new QRadioButton(this), QT_TRANSLATE_NOOP("rx5", "IP Address"));
    m_w.recipientDomainText = new QLineEdit(this);
    m_w.recipientAddressField = address();
    m_w.recipientLoginId = new QLineEdit(this);
    m_w.recipientPassword = passwordField(this);
    m_w.recipientPort = digitsField(this);
    m_w.send = withText(new QPushButton(this), QT_TRANSLATE_NOOP("rx5", "&Send Settings"));
    m_w.restart = withText(new QPushButton(this), QT_TRANSLATE_NOOP("rx5", "RX-5 &Restart"));
    m_w.help = withText(new QPushButton(this), QT_TRANSLATE_NOOP("rx5", "&Help"));
    m_w.close = withText(new QPushButton(this), QT_TRANSLATE_NOOP("rx5", "Cl&ose"));
    m_w.cancel = withText(new QPushButton(this), QT_TRANSLATE_NOOP("rx5", "&Cancel"));
    m_w.status = new QLabel(this);
    m_w.status->setAlignment(Qt::AlignCenter);
    m_w.status->setMinimumHeight(m_w.status->fontMetrics().height() + 6);

    // Text fields as wide as the original's, in proportion to the font in use.
    const int textWidth = scaledPixels(140, font());
    for (QLineEdit* field :
         {m_w.loginId, m_w.loginPassword, m_w.essId, m_w.wepKey, m_w.smtpServerName,
          m_w.popServerName, m_w.popUserId, m_w.popPassword, m_w.recipientDomainText,
          m_w.recipientLoginId, m_w.recipientPassword}) {
        field->setMinimumWidth(textWidth);
    }
    for (Ipv4Field* field :
         {m_w.ipAddress, m_w.subnetMask, m_w.gateway, m_w.dnsPrimary, m_w.dnsSecondary,
          m_w.permitted[0], m_w.permitted[1], m_w.permitted[2], m_w.recipientAddressField}) {
        // The field's own minimum wins over the scaled width: if 130 scales to 150 but the field
        // needs 164, it gets 164 and its contents are not cut off.
        field->setFixedWidth(std::max(scaledPixels(130, font()), field->minimumSizeHint().width()));
    }
    for (QLineEdit* field :
         {m_w.httpPort, m_w.ftpPort, m_w.dtpPort, m_w.popPort, m_w.recipientPort}) {
        field->setFixedWidth(scaledPixels(48, font()));
    }

    // Built by hand because group() stacks its rows, while the three ports stand side by side.
    auto* ports = withText(new QGroupBox(this), QT_TRANSLATE_NOOP("rx5", "Port Number"));
    auto* portRow = new QHBoxLayout(ports);
    for (const auto& [label, field] : {std::pair{QT_TRANSLATE_NOOP("rx5", "H&TTP"), m_w.httpPort},
                                       {QT_TRANSLATE_NOOP("rx5", "&FTP"), m_w.ftpPort},
                                       {QT_TRANSLATE_NOOP("rx5", "DTP"), m_w.dtpPort}}) {
        portRow->addWidget(buddyLabel(label, field, ports));
        portRow->addWidget(field);
    }
    portRow->addStretch();

    // Also built by hand, as two radios stand in the column where group() puts labels. Sharing
    // this box makes them exclude each other.
    auto* recipient = withText(new QGroupBox(this), QT_TRANSLATE_NOOP("rx5", "Recipient"));
    auto* recipientGrid = new QGridLayout(recipient);
    recipientGrid->addWidget(m_w.recipientDomain, 0, 0);
    recipientGrid->addWidget(m_w.recipientDomainText, 0, 1);
    recipientGrid->addWidget(m_w.recipientAddress, 1, 0);
    recipientGrid->addWidget(m_w.recipientAddressField, 1, 1);
    recipientGrid->addWidget(new QLabel(QCoreApplication::translate("rx5", "Login ID"), recipient),
                             2, 0);
    recipientGrid->addWidget(m_w.recipientLoginId, 2, 1);
    recipientGrid->addWidget(
        new QLabel(QCoreApplication::translate("rx5", "Login Password"), recipient), 3, 0);
    recipientGrid->addWidget(m_w.recipientPassword, 3, 1);
    recipientGrid->addWidget(
        new QLabel(QCoreApplication::translate("rx5", "Port Number"), recipient), 4, 0);
    recipientGrid->addWidget(m_w.recipientPort, 4, 1, Qt::AlignLeft);

    auto* left = new QVBoxLayout;
    left->addWidget(group(this, QT_TRANSLATE_NOOP("rx5", "Address, Login ID,Password Settings"),
                          {{QT_TRANSLATE_NOOP("rx5", "&IP Address"), m_w.ipAddress},
                           {QT_TRANSLATE_NOOP("rx5", "Subnet &Mask"), m_w.subnetMask},
                           {QT_TRANSLATE_NOOP("rx5", "&Gateway Address"), m_w.gateway},
                           {QT_TRANSLATE_NOOP("rx5", "&Login ID"), m_w.loginId},
                           {QT_TRANSLATE_NOOP("rx5", "Login &Password"), m_w.loginPassword}}));
    left->addWidget(
        group(this, QT_TRANSLATE_NOOP("rx5", "DNS Settings"),
              {{QT_TRANSLATE_NOOP("rx5", "&DNS Server Address (Primary)"), m_w.dnsPrimary},
               {QT_TRANSLATE_NOOP("rx5", "DNS Server Address (Secondar&y)"), m_w.dnsSecondary}},
              &m_w.dns));
    left->addWidget(group(this, QT_TRANSLATE_NOOP("rx5", "Wireless LAN Settings"),
                          {{QT_TRANSLATE_NOOP("rx5", "Wireless LAN &ESS-ID"), m_w.essId},
                           {QT_TRANSLATE_NOOP("rx5", "Wireless LAN WEP &Key Type"), m_w.wepKeyType},
                           {QT_TRANSLATE_NOOP("rx5", "Wireless LAN &WEP Key Code"), m_w.wepKey}},
                          &m_w.wlan));
    left->addWidget(ports);
    left->addWidget(group(this, QT_TRANSLATE_NOOP("rx5", "Time Differe&nce"),
                          {{QT_TRANSLATE_NOOP("rx5", "GMT"), m_w.timeDiff}}));
    left->addStretch();

    auto* right = new QVBoxLayout;
    right->addWidget(group(this, QT_TRANSLATE_NOOP("rx5", "Mail Settings"),
                           {{QT_TRANSLATE_NOOP("rx5", "SMTP Ser&ver Name"), m_w.smtpServerName}}));
    right->addWidget(group(this, QT_TRANSLATE_NOOP("rx5", "POP Before SMTP"),
                           {{QT_TRANSLATE_NOOP("rx5", "POP Server N&ame"), m_w.popServerName},
                            {QT_TRANSLATE_NOOP("rx5", "&User ID"), m_w.popUserId},
                            {QT_TRANSLATE_NOOP("rx5", "Password"), m_w.popPassword},
                            {QT_TRANSLATE_NOOP("rx5", "Port Num&ber"), m_w.popPort}},
                           &m_w.pop));
    right->addWidget(
        group(this, QT_TRANSLATE_NOOP("rx5", "IP Block"),
              {{QT_TRANSLATE_NOOP("rx5", "Login Permission Address &1"), m_w.permitted[0]},
               {QT_TRANSLATE_NOOP("rx5", "Login Permission Address &2"), m_w.permitted[1]},
               {QT_TRANSLATE_NOOP("rx5", "Login Permission Address &3"), m_w.permitted[2]}},
              &m_w.ipBlock));
    right->addWidget(recipient);
    right->addStretch();

    // The groups scroll when the screen is too small for them (a large font or scale factor).
    auto* content = new QWidget;
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addLayout(left);
    columns->addLayout(right);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes to the fields, which scroll into view
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);

    // "Cancel" stands where the button of the running exchange stood (see showButtons).
    m_buttons = new QGridLayout;
    // showButtons relies on these columns: 0 is "Send Settings", 1 is "RX-5 Restart", and "Cancel"
    // moves between them.
    m_buttons->addWidget(m_w.send, 0, 0);
    m_buttons->addWidget(m_w.restart, 0, 1);
    m_buttons->addWidget(m_w.help, 0, 2);
    m_buttons->addWidget(m_w.close, 0, 3);
    m_buttons->addWidget(m_w.cancel, 0, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_w.status);
    layout->addLayout(m_buttons);

    // As large as the groups need, within the screen's free area: the layout's size with the
    // groups shown whole, and room for the scroll bar they take on a smaller screen. Two pixels
    // more, as a desktop at a fractional scale factor may give the window one less than asked,
    // which would add a horizontal scroll bar.
    constexpr int kScaleRoundingRoom = 2;
    // A scroll area limits its own size hint and may ask for less than its content needs, so the
    // content's size is imposed as a minimum just for measuring.
    m_scroll->setMinimumSize(
        m_scroll->widget()->sizeHint() +
        QSize(m_scroll->verticalScrollBar()->sizeHint().width() + kScaleRoundingRoom, 0));
    // Drops the cached sizes, so that sizeHint() below counts the new minimum.
    layout->invalidate();
    m_fullSize = sizeHint().expandedTo(minimumSizeHint());
    // Lifted again, or the window could not be made smaller than its groups and would not scroll.
    m_scroll->setMinimumSize(0, 0);
    // For instance, a full size of 700 by 900 with 1200 by 800 free opens at 700 by 800, and the
    // vertical scroll bar uses the width reserved for it.
    resize(m_fullSize.boundedTo(roomOnScreen(*this)));
}

// Writes the whole form. Changing a switch can run updateEnabling midway, through toggled, when
// the recipient is not yet set; the call at the end settles it.
void CNetDSetDlg::showFields(const EditorFields& f) {
    showAddress(*m_w.ipAddress, f.ipAddress);
    showAddress(*m_w.subnetMask, f.subnetMask);
    showAddress(*m_w.gateway, f.gateway);
    m_w.loginId->setText(qtText(f.loginId));
    m_w.loginPassword->setText(qtText(f.loginPassword));
    setSwitch(m_w.dns, f.dnsOn);
    showAddress(*m_w.dnsPrimary, f.dnsPrimary);
    showAddress(*m_w.dnsSecondary, f.dnsSecondary);
    setSwitch(m_w.wlan, f.wlanOn);
    m_w.essId->setText(qtText(f.essId));
    m_w.wepKeyType->setCurrentIndex(f.wepHex ? 0 : 1);
    m_w.wepKey->setText(qtText(f.wepKey));
    m_w.httpPort->setText(qtText(f.httpPort));
    m_w.ftpPort->setText(qtText(f.ftpPort));
    m_w.dtpPort->setText(qtText(f.dtpPort));
    m_w.timeDiff->setCurrentIndex(static_cast<int>(f.timeDiffItem));
    m_w.smtpServerName->setText(qtText(f.smtpServerName));
    setSwitch(m_w.pop, f.popOn);
    m_w.popServerName->setText(qtText(f.popServerName));
    m_w.popUserId->setText(qtText(f.popUserId));
    m_w.popPassword->setText(qtText(f.popPassword));
    m_w.popPort->setText(qtText(f.popPort));
    setSwitch(m_w.ipBlock, f.ipBlockOn);
    for (std::size_t i = 0; i < f.permitted.size(); ++i) {
        showAddress(*m_w.permitted[i], f.permitted[i]);
    }
    const ConnectionFields& to = f.recipient;
    m_w.recipientDomain->setChecked(to.domain);
    m_w.recipientAddress->setChecked(!to.domain);
    // An absent host text leaves the field as it is; an empty one clears it.
    if (to.domainText) {
        m_w.recipientDomainText->setText(qtText(*to.domainText));
    }
    if (to.addressText) {
        showAddress(*m_w.recipientAddressField, AddressField::showing(*to.addressText));
    }
    m_w.recipientLoginId->setText(qtText(to.loginId));
    m_w.recipientPassword->setText(qtText(to.password));
    m_w.recipientPort->setText(qtText(to.port));
    // Needed even though the switches call it, because a switch that already stood as asked sends
    // no toggled. If a device has all of them off, none sends it at the opening, as ON was
    // unchecked already, and their fields would stay enabled.
    updateEnabling();
}

// Derives the enabling wholly from the radios, so it can be run again at any time with the same
// result. Disabled fields keep their text, and fields() still returns it.
void CNetDSetDlg::updateEnabling() {
    const bool dns = m_w.dns.on->isChecked();
    m_w.dnsPrimary->setEnabled(dns);
    m_w.dnsSecondary->setEnabled(dns);
    const bool wlan = m_w.wlan.on->isChecked();
    for (QWidget* field : {static_cast<QWidget*>(m_w.essId), static_cast<QWidget*>(m_w.wepKeyType),
                           static_cast<QWidget*>(m_w.wepKey)}) {
        field->setEnabled(wlan);
    }
    const bool pop = m_w.pop.on->isChecked();
    for (QLineEdit* field : {m_w.popServerName, m_w.popUserId, m_w.popPassword, m_w.popPort}) {
        field->setEnabled(pop);
    }
    for (Ipv4Field* field : m_w.permitted) {
        field->setEnabled(m_w.ipBlock.on->isChecked());
    }
    const bool domain = m_w.recipientDomain->isChecked();
    m_w.recipientDomainText->setEnabled(domain);
    m_w.recipientAddressField->setEnabled(!domain);
}

// Reads the form as it stands, without validating it. Disabled fields are included, so whoever
// uses the result has to go by the flags dnsOn, wlanOn, popOn, ipBlockOn and recipient.domain.
EditorFields CNetDSetDlg::fields() const {
    const auto text = [](const QLineEdit* field) { return field->text().toStdString(); };
    EditorFields f;
    f.ipAddress = addressOf(*m_w.ipAddress);
    f.subnetMask = addressOf(*m_w.subnetMask);
    f.gateway = addressOf(*m_w.gateway);
    f.loginId = text(m_w.loginId);
    f.loginPassword = text(m_w.loginPassword);
    f.dnsOn = m_w.dns.on->isChecked();
    f.dnsPrimary = addressOf(*m_w.dnsPrimary);
    f.dnsSecondary = addressOf(*m_w.dnsSecondary);
    f.wlanOn = m_w.wlan.on->isChecked();
    f.essId = text(m_w.essId);
    f.wepHex = m_w.wepKeyType->currentIndex() == 0;
    f.wepKey = text(m_w.wepKey);
    f.httpPort = text(m_w.httpPort);
    f.ftpPort = text(m_w.ftpPort);
    f.dtpPort = text(m_w.dtpPort);
    // currentIndex() is -1 when nothing is selected, which would turn into a huge std::size_t; it
    // is taken as item 0 instead.
    f.timeDiffItem = static_cast<std::size_t>(std::max(0, m_w.timeDiff->currentIndex()));
    f.smtpServerName = text(m_w.smtpServerName);
    f.popOn = m_w.pop.on->isChecked();
    f.popServerName = text(m_w.popServerName);
    f.popUserId = text(m_w.popUserId);
    f.popPassword = text(m_w.popPassword);
    f.popPort = text(m_w.popPort);
    f.ipBlockOn = m_w.ipBlock.on->isChecked();
    for (std::size_t i = 0; i < f.permitted.size(); ++i) {
        f.permitted[i] = addressOf(*m_w.permitted[i]);
    }
    // Of the recipient's host only the field of the chosen radio is read.
    f.recipient.domain = m_w.recipientDomain->isChecked();
    f.recipient.domainText = text(m_w.recipientDomainText);
    f.recipient.addressText = m_w.recipientAddressField->text();
    f.recipient.loginId = text(m_w.recipientLoginId);
    f.recipient.password = text(m_w.recipientPassword);
    f.recipient.port = text(m_w.recipientPort);
    return f;
}

// None, or a value without a case here, gives null. A new enumerator for a text field needs its
// own case, or focusField will silently do nothing for it.
QLineEdit* CNetDSetDlg::textFieldOf(EditorField field) const {
    switch (field) {
        case EditorField::LoginId:
            return m_w.loginId;
        case EditorField::LoginPassword:
            return m_w.loginPassword;
        case EditorField::EssId:
            return m_w.essId;
        case EditorField::WepKey:
            return m_w.wepKey;
        case EditorField::HttpPort:
            return m_w.httpPort;
        case EditorField::FtpPort:
            return m_w.ftpPort;
        case EditorField::DtpPort:
            return m_w.dtpPort;
        case EditorField::SmtpServerName:
            return m_w.smtpServerName;
        case EditorField::PopServerName:
            return m_w.popServerName;
        case EditorField::PopUserId:
            return m_w.popUserId;
        case EditorField::PopPassword:
            return m_w.popPassword;
        case EditorField::PopPort:
            return m_w.popPort;
        case EditorField::None:
            break;
    }
    return nullptr;
}

void CNetDSetDlg::focusField(EditorField field) {
    if (QLineEdit* edit = textFieldOf(field)) {
        // Asked for here as well as on focusChanged, which is not sent when the field already has
        // the focus but was scrolled out of sight.
        m_scroll->ensureWidgetVisible(edit);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
}

void CNetDSetDlg::setStatus(std::string_view text, bool inProgress) {
    m_w.status->setText(shownMessage(std::string(text)));
    // "Communication in Progress" in the default text colour on yellow.
    QPalette palette = this->palette();
    // The palette starts from the dialog's own each time, so ending an exchange restores the
    // normal colour without having to remember it.
    if (inProgress) {
        palette.setColor(QPalette::Window, QColor(255, 255, 0));
    }
    m_w.status->setPalette(palette);
    // A label does not paint its background unless told to; without this the yellow would not
    // show.
    m_w.status->setAutoFillBackground(inProgress);
    m_w.status->update();
}

void CNetDSetDlg::showButtons(const EditorButtons& buttons) {
    // A button that hides or is disabled hands the focus to the next one, "Help": the focus is
    // put where the user expects it instead, on "Cancel" while an exchange runs and back on the
    // button that started it afterwards.
    QWidget* focused = focusWidget();
    // Found out before anything is hidden, because hiding a button moves the focus. A focus in a
    // text field makes this false and is then left alone.
    const bool onButton = focused == m_w.send || focused == m_w.restart || focused == m_w.help ||
                          focused == m_w.close || focused == m_w.cancel;
    if (focused == m_w.send || focused == m_w.restart) {
        // If "RX-5 Restart" has the focus when it is pressed, it is noted here; "Cancel" then
        // appears in column 1 with the focus, and when the exchange ends the focus returns to
        // "RX-5 Restart".
        m_focusAfterExchange = static_cast<QPushButton*>(focused);
    }
    m_w.send->setVisible(buttons.sendVisible);
    m_w.send->setEnabled(buttons.sendEnabled);
    m_w.restart->setVisible(buttons.restartVisible);
    m_w.restart->setEnabled(buttons.restartEnabled);
    m_w.close->setEnabled(buttons.closeEnabled);
    if (buttons.cancel == EditorButtons::CancelPlace::Hidden) {
        m_w.cancel->hide();
        if (onButton) {
            QPushButton* back = m_focusAfterExchange ? m_focusAfterExchange.data() : m_w.send;
            back->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // Taken out of its old cell first, so that the grid holds it once; then placed in column 0 or
    // 1 according to the button it replaces.
    m_buttons->removeWidget(m_w.cancel);
    m_buttons->addWidget(m_w.cancel, 0,
                         buttons.cancel == EditorButtons::CancelPlace::AtSend ? 0 : 1);
    m_w.cancel->show();
    if (onButton) {
        m_w.cancel->setFocus(Qt::OtherFocusReason);
    }
}

// The timer runs exactly while the editor waits for a device: a busy cursor says so, and that
// "Cancel" still takes input.
void CNetDSetDlg::startResultPoll() {
    m_resultPollTimer.start();
    setCursor(Qt::BusyCursor);
}

void CNetDSetDlg::stopResultPoll() {
    m_resultPollTimer.stop();
    unsetCursor();
}

// Escape, "Close" and the title bar's close button arrive here. The refusal keeps the dialog,
// which CRX5Dset::runEditor holds on its stack, from being closed and destroyed during an
// exchange. The null test covers a call before the controller is made.
void CNetDSetDlg::reject() {
    if (m_controller && m_controller->running()) {
        return;
    }
    QDialog::reject();
}

}  // namespace rx5::detailed
