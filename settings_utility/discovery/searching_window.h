#pragma once

#include <QDialog>

namespace rx5::discovery {

// The small window shown while a search collects replies: no title, no buttons, two centred
// lines. Escape (a cancel request) only hides it; the search goes on.
class SearchingWindow final : public QDialog {
    Q_OBJECT

public:
    explicit SearchingWindow(QWidget* owner);
};

}  // namespace rx5::discovery
