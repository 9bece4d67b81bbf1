#include "menus/internet.h"

#include "formulox_endpoints.h"

#include <QString>

namespace formulox::menus {

QUrl supportMailUrl() {
    return QUrl(QStringLiteral("mailto:") + kSupportEmail.toString());
}

QUrl websiteUrl() {
    return QUrl(QStringLiteral("http://") + kWebHost.toString() + QStringLiteral("/physics/"));
}

} // namespace formulox::menus
