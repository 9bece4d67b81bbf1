#include "layout/scrolledcontent.h"

#include <QApplication>

namespace formulox::layout {
namespace {

// Room kept around a control scrolled into view, for the focus ring drawn around it.
constexpr int kFocusMargin = 4;

} // namespace

ScrolledContent::ScrolledContent(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("contentScroller"));
    setFrameShape(QFrame::NoFrame);
    // Not a stop of its own in the window's focus order.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(content);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget()->isAncestorOf(now))
            ensureWidgetVisible(now, kFocusMargin, kFocusMargin);
    });
}

} // namespace formulox::layout
