// Hands a URL to the desktop's default handler for its scheme. When there is none (no web
// browser or e-mail program), a message box over `parent` says so and shows the address, which
// can be selected and copied by hand.
#pragma once

class QUrl;
class QWidget;

namespace formulox::menus {

void openUrlOrExplain(QWidget* parent, const QUrl& url);

} // namespace formulox::menus
