// Look helpers shared by the windows' builders.
#pragma once

#include <QApplication>
#include <QFont>

namespace formulox::layout {

// The system font at `pointSize`.
inline QFont systemFontAt(int pointSize) {
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    return font;
}

} // namespace formulox::layout
