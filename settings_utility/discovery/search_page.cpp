#include "settings_utility/discovery/search_page.h"

#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "common/ui/dialog_scale.h"
#include "common/ui/focus_frame.h"
#include "common/ui/translations.h"
#include "common/ui/window_placement.h"
#include "settings_utility/discovery/network_settings_dialog.h"
#include "settings_utility/discovery/page_geometry.h"
#include "settings_utility/discovery/page_picture.h"

namespace rx5::discovery {
namespace {

constexpr int kMacTextLimit = 31;
constexpr const char* kSelectDevice = QT_TRANSLATE_NOOP("rx5", "Please select a Device.");

// Report lists show no tree decoration; widths follow the dialog font so no address is clipped.
void setUpReportList(QTreeView* view, const std::vector<int>& originalWidths) {
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setItemsExpandable(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setPlainFrame(*view);
    showFocusOnFrame(*view);
    const int widest = view->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255  "));
    int total = 0;
    for (std::size_t column = 0; column < originalWidths.size(); ++column) {
        const int width = std::max(scaledPixels(originalWidths[column], view->font()), widest);
        view->setColumnWidth(static_cast<int>(column), width);
        total += width;
    }
    view->setFixedWidth(total + 2 * view->frameWidth() +
                        view->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

PortFieldKeys::Key keyOf(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Control:
            return PortFieldKeys::Key::Control;
        case Qt::Key_Y:
            return PortFieldKeys::Key::Y;
        case Qt::Key_N:
            return PortFieldKeys::Key::N;
        default:
            return PortFieldKeys::Key::Other;
    }
}

QLineEdit* makePortField(QWidget* parent, std::uint16_t port) {
    auto* field = new QLineEdit(QString::number(port), parent);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setFixedWidth(scaledPixels(48, field->font()));
    return field;
}

}  // namespace

CRX5Init::CRX5Init(Prompter& prompter, NetworkInitialization::Options options,
                   std::vector<AdapterAddresses> adapters, QWidget* parent)
    : QWidget(parent),
      m_prompter(prompter),
      m_network(prompter, std::move(options)),
      m_picture(pagePicture().copy(0, 0, 100, 80)),
      m_resultView(new QTreeView(this)),
      m_adapterList(new QTreeWidget(this)),
      m_searchButton(withText(new QPushButton(this), QT_TRANSLATE_NOOP("rx5", "&Search"))),
      m_changeButton(withText(new QPushButton(this), QT_TRANSLATE_NOOP("rx5", "&Change Settings"))),
      m_sendPortLabel(
          new QLabel(QCoreApplication::translate("rx5", "Send\nVYX :62017\nRX-5:62102"), this)),
      m_sendPortField(makePortField(this, m_network.sendPort())),
      m_receivePortLabel(
          new QLabel(QCoreApplication::translate("rx5", "Recv\nVYX :62015\nRX-5:62100"), this)),
      m_receivePortField(makePortField(this, m_network.receivePort())) {
    m_picture.setMask(m_picture.createMaskFromColor(Qt::white));

    m_resultView->setModel(&m_network.resultList());
    m_resultView->setAccessibleName(QStringLiteral("RX-5 Search Results"));
    m_sendPortField->setAccessibleName(QStringLiteral("Send port"));
    m_receivePortField->setAccessibleName(QStringLiteral("Receive port"));
    setUpReportList(m_resultView, {90, 90, 115});
    m_resultView->setMinimumHeight(m_resultView->fontMetrics().height() * 9);

    m_adapterList->setColumnCount(2);
    m_adapterList->setHeaderHidden(true);
    setUpReportList(m_adapterList, {100, 100});
    m_adapterList->setFixedHeight(m_adapterList->fontMetrics().height() * 5);
    for (const auto& row : adapterListRows(adapters)) {
        auto* item = new QTreeWidgetItem(m_adapterList);
        item->setText(0, QString::fromStdString(row[0]));
        item->setText(1, QString::fromStdString(row[1]));
    }

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_searchButton);
    buttons->addWidget(m_changeButton);
    buttons->addStretch();

    auto* adapterLabels = new QHBoxLayout;
    adapterLabels->addWidget(
        new QLabel(QCoreApplication::translate("rx5", "Computer's IP Address  /"), this));
    adapterLabels->addWidget(new QLabel(QCoreApplication::translate("rx5", "Subnet mask"), this));
    adapterLabels->addStretch();

    auto* ports = new QGridLayout;
    ports->addWidget(m_sendPortLabel, 0, 0);
    ports->addWidget(m_sendPortField, 0, 1, Qt::AlignTop);
    ports->addWidget(m_receivePortLabel, 1, 0);
    ports->addWidget(m_receivePortField, 1, 1, Qt::AlignTop);

    // Room for the picture right of the adapter list, where paintEvent draws it.
    const int pictureRoom = pagePictureLeft(0, logicalDpiX()) + m_picture.width();
    auto* lower = new QHBoxLayout;
    lower->addWidget(m_adapterList, 0, Qt::AlignTop);
    lower->addSpacing(pictureRoom);
    lower->addLayout(ports);
    lower->addStretch();

    auto* layout = new QGridLayout(this);
    auto* resultsLabel =
        new QLabel(QCoreApplication::translate("rx5", "RX-5 Search &Results"), this);
    resultsLabel->setBuddy(m_resultView);
    layout->addWidget(resultsLabel, 0, 0);
    layout->addWidget(m_resultView, 1, 0);
    layout->addLayout(buttons, 1, 1);
    layout->addLayout(adapterLabels, 2, 0, 1, 2);
    layout->addLayout(lower, 3, 0, 1, 2);

    for (QWidget* portWidget :
         {static_cast<QWidget*>(m_sendPortLabel), static_cast<QWidget*>(m_sendPortField),
          static_cast<QWidget*>(m_receivePortLabel), static_cast<QWidget*>(m_receivePortField)}) {
        portWidget->setVisible(false);
        // Hidden fields keep their place, so showing them never moves the rest of the page.
        QSizePolicy policy = portWidget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        portWidget->setSizePolicy(policy);
    }

    // Enter presses the button that has the focus, as in a dialog.
    m_searchButton->setAutoDefault(true);
    m_changeButton->setAutoDefault(true);
    // Tab goes as the page reads: the results, their buttons, then the port fields. The list of
    // this computer's addresses is for reading only and takes no focus.
    m_adapterList->setFocusPolicy(Qt::NoFocus);
    setTabOrder(m_resultView, m_searchButton);
    setTabOrder(m_searchButton, m_changeButton);
    setTabOrder(m_changeButton, m_sendPortField);
    setTabOrder(m_sendPortField, m_receivePortField);

    connect(m_searchButton, &QPushButton::clicked, &m_network, &NetworkInitialization::startSearch);
    connect(m_changeButton, &QPushButton::clicked, this, &CRX5Init::changeSettings);
    // A double-click anywhere in the list counts, also where no row is.
    m_resultView->viewport()->installEventFilter(this);
    connect(m_sendPortField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_network.setSendPort(portFromFieldText(text.toStdString()));
    });
    connect(m_receivePortField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_network.setReceivePort(portFromFieldText(text.toStdString()));
    });
    connect(&m_network, &NetworkInitialization::searchStarted, this, &CRX5Init::onSearchStarted);
    connect(&m_network, &NetworkInitialization::searchFinished, this, &CRX5Init::onSearchFinished);
    // A busy cursor while a setting waits for the device's answer; the page still takes input.
    connect(&m_network, &NetworkInitialization::settingWaitChanged, this, [this](bool waiting) {
        if (waiting) {
            setCursor(Qt::BusyCursor);
        } else {
            unsetCursor();
        }
    });
    qApp->installEventFilter(this);

    adjustSize();
    m_clientSize = size();
}

CRX5Init::~CRX5Init() {
    qApp->removeEventFilter(this);
}

QPoint CRX5Init::picturePosition() const {
    const QRect list = m_adapterList->geometry();
    return {pagePictureLeft(list.x() + list.width(), logicalDpiX()), list.y()};
}

void CRX5Init::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(picturePosition(), m_picture);
}

void CRX5Init::copyResultRows() {
    const ResultListModel& list = m_network.resultList();
    if (list.rowCount() == 0) {
        return;  // nothing to copy: the clipboard keeps what it holds
    }
    std::vector<int> rows;
    for (const QModelIndex& index : m_resultView->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    const std::string text = rows.empty() ? list.allRowsText('\t') : list.rowsText(rows, '\t');
    QApplication::clipboard()->setText(QString::fromStdString(text));
}

bool CRX5Init::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_resultView->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        changeSettingsByDoubleClick();
        return true;
    }
    // A key event first reaches the focus widget and may then travel up to its parents; it is
    // counted once, at the focus widget, when that widget is on this page.
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!isKey || !widget || widget != QApplication::focusWidget() ||
        (widget != this && !isAncestorOf(widget))) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress) {
        if (m_keys.keyDown(keyOf(key))) {
            togglePortFields();
        }
        // The list's own copy would take the current cell only.
        if (widget == m_resultView && key->matches(QKeySequence::Copy)) {
            copyResultRows();
            return true;
        }
        // Enter on a device is "Change Settings" (refused, as the button is, during a search).
        // The dialog opens once the key has been delivered, not from within this filter of
        // every key event of the program.
        if (widget == m_resultView &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (m_changeButton->isEnabled()) {
                QMetaObject::invokeMethod(this, &CRX5Init::changeSettings, Qt::QueuedConnection);
            }
            return true;
        }
    } else if (!key->isAutoRepeat()) {
        m_keys.keyUp(keyOf(key));
    }
    return false;  // the keys go on to their controls as usual
}

void CRX5Init::togglePortFields() {
    const bool show = !m_sendPortField->isVisible();
    m_sendPortLabel->setVisible(show);
    m_sendPortField->setVisible(show);
    m_receivePortLabel->setVisible(show);
    m_receivePortField->setVisible(show);
}

void CRX5Init::changeSettings() {
    if (!m_resultView->selectionModel()->hasSelection()) {
        m_prompter.show(kSelectDevice, PromptIcon::Warning);
        return;
    }
    openSettingDialog();
}

void CRX5Init::changeSettingsByDoubleClick() {
    // While a search collects, its socket holds the receive port: no setting can start.
    if (m_network.mode() == SearchMode::Searching) {
        return;
    }
    openSettingDialog();
}

void CRX5Init::openSettingDialog() {
    const QModelIndexList rows =
        m_resultView->selectionModel()->selectedRows(ResultListModel::MacAddress);
    const QString macText =
        rows.isEmpty() ? QString() : rows.first().data().toString().left(kMacTextLimit);
    if (!m_network.selectByMacText(macText.toStdString())) {
        m_prompter.show(kSelectDevice, PromptIcon::Warning);
        return;
    }
    CInitSet dialog(m_network, m_prompter, m_showHelp, this);
    placeOverParent(dialog);
    if (dialog.exec() == QDialog::Accepted) {
        m_network.startSetting();
    }
}

void CRX5Init::onSearchStarted() {
    // Disabled, the button hands the focus on; it takes it back when the search is over.
    m_searchHadFocus = m_searchButton->hasFocus();
    m_searchButton->setEnabled(false);
    m_changeButton->setEnabled(false);
    if (!m_searchingWindow) {
        m_searchingWindow = new SearchingWindow(this);
    }
    // Centred on the property sheet that holds this page.
    QWidget* sheet = this;
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (qobject_cast<QTabWidget*>(ancestor)) {
            sheet = ancestor;
            break;
        }
    }
    const QPoint topLeft = sheet->mapToGlobal(QPoint(0, 0));
    const PixelPoint at = searchingWindowPosition(
        {topLeft.x(), topLeft.y(), topLeft.x() + sheet->width(), topLeft.y() + sheet->height()});
    m_searchingWindow->move(at.x, at.y);
    m_searchingWindow->show();
}

void CRX5Init::onSearchFinished() {
    m_searchButton->setEnabled(true);
    m_changeButton->setEnabled(true);
    if (std::exchange(m_searchHadFocus, false)) {
        m_searchButton->setFocus(Qt::OtherFocusReason);
    }
    if (m_searchingWindow) {
        m_searchingWindow->close();
    }
}

}  // namespace rx5::discovery
