// The window's content area inside a scroll area. The content keeps its least size; when the
// window has less room than that (a large scale factor on a small screen), the scroll area
// shows part of it with scroll bars, and the control that takes the keyboard focus is scrolled
// into view, whichever way it got it. With room for the whole content there is nothing to
// scroll and no scroll bar shows: the content simply takes the window's size.
#pragma once

#include <QScrollArea>

namespace formulox::layout {

class ScrolledContent : public QScrollArea {
public:
    // Takes `content` as its widget; `content`'s minimum size is what it keeps.
    explicit ScrolledContent(QWidget* content, QWidget* parent = nullptr);
};

} // namespace formulox::layout
