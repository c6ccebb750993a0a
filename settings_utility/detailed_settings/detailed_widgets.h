#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui/ipv4_field.h"
#include "settings_utility/detailed_settings/detailed_session.h"
#include "settings_utility/detailed_settings/editor_checks.h"

// Pieces the detailed settings page and its editor share.
namespace rx5::detailed {

// What the program gives the "Detailed Network Settings" page and, through it, the editor.
struct PageContext {
    DetailedServices services;
    // This computer's IPv4 addresses, asked each time the editor needs them.
    std::function<std::optional<std::vector<std::string>>()> adapterAddresses;
    // Opens the in-app help at a topic ("detailed.html#editor"); empty: no help installed.
    std::function<void(const QString& topic)> showHelp;
    // How often the page and the editor look for a worker's result.
    std::chrono::milliseconds resultPollPeriod{1000};
};

// A drop-down list that says when the user opens it, before the list shows.
class PopupComboBox final : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void aboutToPopUp();
};

// A field that takes digits only, for port numbers.
QLineEdit* digitsField(QWidget* parent);

// What an address field holds, box by box, and how to make it hold that.
AddressField addressOf(const Ipv4Field& field);
void showAddress(Ipv4Field& field, const AddressField& address);

inline QString qtText(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace rx5::detailed
