#pragma once

#include <QWidget>

namespace rx5::detailed {

// "Detailed Network Settings": reads a device's settings over HTTP. The page is in place in the
// property sheet; its controls arrive with the HTTP exchanges.
class CRX5Dset final : public QWidget {
    Q_OBJECT

public:
    explicit CRX5Dset(QWidget* parent = nullptr);
};

}  // namespace rx5::detailed
