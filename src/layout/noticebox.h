// A problem told beside a window that stays usable meanwhile: a warning box that does not block,
// and goes away when closed.
#pragma once

#include <QString>

class QWidget;

namespace formulox::layout {

void showNotice(QWidget* window, const QString& title, const QString& words,
                const QString& objectName);

} // namespace formulox::layout
