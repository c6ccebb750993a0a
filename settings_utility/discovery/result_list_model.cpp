/*
 * Serves rows of three strings to table views and writes the same strings as separated text. The
 * row exports and the heading share appendLine, so their columns line up. Each change to m_rows
 * sits between Qt's begin and end calls, which keep attached views in step.
 */
#include "settings_utility/discovery/result_list_model.h"

#include <QCoreApplication>

namespace rx5::discovery {
namespace {

// headerData indexes this by section, so the order must match the Column enum. The texts stay
// untranslated here: headerData looks them up on each call, while headingText writes them in
// English.
constexpr const char* kTitles[ResultListModel::ColumnCount] = {
    QT_TRANSLATE_NOOP("rx5", "IP Address"), QT_TRANSLATE_NOOP("rx5", "Subnet Mask"),
    QT_TRANSLATE_NOOP("rx5", "MAC Address")};

template <typename Cells>
void appendLine(std::string& text, const Cells& cells, char separator) {
    for (std::size_t column = 0; column < std::size(cells); ++column) {
        text += cells[column];
        // The last column gets the line end in place of a separator, so texts can be appended one
        // after another.
        text += column + 1 < std::size(cells) ? separator : '\n';
    }
}

}  // namespace

int ResultListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    return QString::fromStdString(row(index.row())[static_cast<std::size_t>(index.column())]);
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= ColumnCount) {
        return {};
    }
    // The windows' catalogue context; English where none is installed (and in rx5ctl).
    return QCoreApplication::translate("rx5", kTitles[section]);
}

std::string ResultListModel::rowsText(const std::vector<int>& rows, char separator) const {
    std::string text;
    for (const int index : rows) {
        // Lines follow the order of the given numbers; one outside the list makes row() throw.
        appendLine(text, row(index), separator);
    }
    return text;
}

std::string ResultListModel::allRowsText(char separator) const {
    std::string text;
    for (const Row& cells : m_rows) {
        appendLine(text, cells, separator);
    }
    return text;
}

std::string ResultListModel::headingText(char separator) {
    std::string text;
    appendLine(text, kTitles, separator);
    return text;
}

void ResultListModel::insertAtTop(const DeviceInfo& device) {
    // First and last new row are both 0; existing rows move down by one.
    beginInsertRows({}, 0, 0);
    m_rows.insert(m_rows.begin(), Row{device.ipText(), device.maskText(), device.macText()});
    endInsertRows();
}

void ResultListModel::clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

}  // namespace rx5::discovery
