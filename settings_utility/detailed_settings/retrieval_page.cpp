#include "settings_utility/detailed_settings/retrieval_page.h"

namespace rx5::detailed {

CRX5Dset::CRX5Dset(QWidget* parent) : QWidget(parent) {}

}  // namespace rx5::detailed
