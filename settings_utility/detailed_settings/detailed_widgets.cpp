/*
 * Small helpers over Qt widgets: a combo box that announces its opening, a digits-only field, and
 * copying between an address field's boxes and plain strings.
 */
#include "settings_utility/detailed_settings/detailed_widgets.h"

#include <QRegularExpressionValidator>

namespace rx5::detailed {

void PopupComboBox::showPopup() {
    // Emitted before the base call, so directly connected slots can still refill the list.
    emit aboutToPopUp();
    QComboBox::showPopup();
}

QLineEdit* digitsField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    // The pattern also matches an empty text, and the field owns its validator.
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
