#pragma once

#include <QAbstractTableModel>

#include <array>
#include <string>
#include <vector>

#include "settings_utility/discovery/device_info.h"

namespace rx5::discovery {

// The "RX-5 Search Results" list: one row per device with its IP address, subnet mask and MAC
// address texts. New rows always go in at the top.
class ResultListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { IpAddress = 0, SubnetMask = 1, MacAddress = 2, ColumnCount = 3 };
    using Row = std::array<std::string, ColumnCount>;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const Row& row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    // The rows numbered in `rows` as text lines, their columns joined by `separator`: what a
    // spreadsheet or a script reads (tab-separated for the clipboard, commas for CSV).
    std::string rowsText(const std::vector<int>& rows, char separator) const;
    std::string allRowsText(char separator) const;
    // The column titles as such a line.
    static std::string headingText(char separator);
    void insertAtTop(const DeviceInfo& device);
    void clear();

private:
    std::vector<Row> m_rows;
};

}  // namespace rx5::discovery
