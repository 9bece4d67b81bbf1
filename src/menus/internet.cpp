/*
 * Builds the Internet menu's two addresses from the endpoint constants. It also writes the message
 * shown when the desktop cannot open one: for a mailto address it gives only the bare address (the
 * URL's path), and for anything else the full URL.
 */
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

QString cannotOpenMessage(const QUrl& url) {
    if (url.scheme() == u"mailto") {
        return QStringLiteral("The e-mail address could not be opened: no e-mail program was "
                              "found. Copy the address to write from your e-mail program:\n\n") +
               url.path();
    }
    return QStringLiteral("The web page could not be opened: no web browser was found. Copy "
                          "the address to open it in your browser:\n\n") +
           url.toString();
}

} // namespace formulox::menus
