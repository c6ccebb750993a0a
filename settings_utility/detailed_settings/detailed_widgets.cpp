#include "settings_utility/detailed_settings/detailed_widgets.h"

#include <QNetworkInterface>
#include <QRegularExpressionValidator>

namespace rx5::detailed {

std::optional<std::vector<std::string>> localIpv4Addresses() {
    std::vector<std::string> addresses;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            addresses.push_back(address.toString().toStdString());
        }
    }
    if (addresses.empty()) {
        return std::nullopt;
    }
    return addresses;
}

void PopupComboBox::showPopup() {
    emit aboutToPopUp();
    QComboBox::showPopup();
}

QLineEdit* digitsField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    return field;
}

AddressField addressOf(const Ipv4Field& field) {
    AddressField address;
    for (std::size_t i = 0; i < address.parts.size(); ++i) {
        address.parts[i] = field.part(static_cast<int>(i))->text().toStdString();
    }
    return address;
}

void showAddress(Ipv4Field& field, const AddressField& address) {
    for (std::size_t i = 0; i < address.parts.size(); ++i) {
        field.part(static_cast<int>(i))->setText(qtText(address.parts[i]));
    }
}

}  // namespace rx5::detailed
