// Hands a URL to the desktop's default handler for its scheme (xdg-open, or xdg-email for a
// "mailto:" address). When there is none (no web browser or e-mail program), or the handler
// ends with a non-zero status, a message box over `parent` says so and shows the address,
// which can be selected and copied by hand. The handler's end is waited for without blocking.
#pragma once

class QUrl;
class QWidget;

namespace formulox::menus {

void openUrlOrExplain(QWidget* parent, const QUrl& url);

} // namespace formulox::menus
