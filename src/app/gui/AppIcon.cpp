#include "app/gui/AppIcon.h"

#include <QtGlobal>

// A static library's resources must be registered by name; the resource
// compiler does it only for code linked into the program.
static void registerResources() { Q_INIT_RESOURCE(fernwick); }

namespace fernwick {

QIcon appIcon() {
    static const bool registered = (registerResources(), true);
    (void)registered;
    return QIcon(QStringLiteral(":/fernwick.png"));
}

}  // namespace fernwick
