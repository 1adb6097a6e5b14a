#pragma once

#include <QIcon>

namespace fernwick {

// The program's icon, from the Qt resource.
QIcon appIcon();

}  // namespace fernwick
