#include "settings_utility/discovery/result_list_model.h"

namespace rx5::discovery {

int ResultListModel::rowCount(const QModelIndex& parent) const {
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
    static const char* const kTitles[ColumnCount] = {"IP Address", "Subnet Mask", "MAC Address"};
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= ColumnCount) {
        return {};
    }
    return QString::fromLatin1(kTitles[section]);
}

void ResultListModel::insertAtTop(const DeviceInfo& device) {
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
