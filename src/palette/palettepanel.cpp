/*
 * Builds the tab panel with one page per '\r'-separated caption, then one SlotCaptionButton per
 * row of the palette table, placed on the content area or on a page and anchored. Every button is
 * watched by this object's event filter. A click goes through press, which emits the row's snippet
 * and then its spoken name. The filter records the modifiers of the release that causes the click,
 * so the click handler can tell whether Shift was held. setFocusOrder runs on its own and finds
 * controls by object name, so it only reaches controls that already exist under the content area.
 */
#include "palette/palettepanel.h"

#include "editor/slotwidgets.h"
#include "layout/anchors.h"
#include "layout/controlstyle.h"
#include "palette/palettetable.h"
#include "palette/windowlayout.h"

#include <QHash>
#include <QInputEvent>
#include <QTabWidget>
#include <utility>

namespace formulox::palette {

PalettePanel::PalettePanel(QWidget* content, layout::Anchors& anchors) : QObject(content) {
    tabPanel_ = new QTabWidget(content);
    tabPanel_->setObjectName(layout::objectNameOf(kTabPanel.name));
    tabPanel_->setAccessibleName(kTabPanelSpoken.toString());
    anchors.addReference(tabPanel_, content, kTabPanel.box, kTabPanel.anchors);
    QList<QWidget*> pages;
    // A row with page n takes pages.at(n - 1), so the captions must give at least as many pages as
    // the highest page number in the table.
    for (QStringView caption : kTabCaptions.split(u'\r')) {
        auto* page = new QWidget;
        pages.append(page);
        tabPanel_->addTab(page, caption.toString());
    }

    for (const PaletteKey& key : kPaletteKeys) {
        QWidget* parent = key.page == 0 ? content : pages.at(key.page - 1);
        auto* button = new editor::SlotCaptionButton(parent);
        button->setObjectName(layout::objectNameOf(key.name));
        button->setText(key.caption.toString());
        button->setFont(layout::systemFontAt(key.pointSize));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFocusPolicy(Qt::TabFocus);
        button->setToolTip(key.tooltip.toString());
        button->setAccessibleName(key.spoken.toString());
        button->setAccessibleDescription(describeSnippet(key.snippet));
        anchors.anchor(button, key.page == 0 ? content : tabPanel_, key.box, kPaletteAnchors);
        button->installEventFilter(this);
        // clicked fires after the release has passed the filter, so releasedWith_ holds that
        // release's modifiers. std::exchange reads them and clears them, which leaves NoModifier
        // for a later programmatic click(). For example, a Shift+click's release stores Shift, and
        // the click calls press(key, true).
        connect(button, &QToolButton::clicked, this, [this, &key] {
            press(key, std::exchange(releasedWith_, Qt::NoModifier) & Qt::ShiftModifier);
        });
        keys_.append(button);
    }
    tabPanel_->setCurrentIndex(0);
}

void PalettePanel::press(const PaletteKey& key, bool shifted) {
    emit snippetChosen(key.snippet, shifted);
    emit keyInserted(key.spoken);
}

bool PalettePanel::eventFilter(QObject* watched, QEvent* event) {
    // A button clicks on the release, after this has seen it; a press starts afresh, so a
    // release that clicked nothing leaves nothing behind for a programmatic click.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        releasedWith_ = Qt::NoModifier;
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
        releasedWith_ = static_cast<QInputEvent*>(event)->modifiers();
        break;
    default:
        break;
    }
    // The filter never consumes an event; it only notes modifiers.
    return QObject::eventFilter(watched, event);
}

void PalettePanel::setFocusOrder(QWidget* content) const {
    // One walk over the widget tree, rather than a search per name.
    QHash<QString, QWidget*> byName;
    // Widgets without an object name are left out. If a name is seen twice, the hash keeps the
    // last widget found.
    for (QWidget* widget : content->findChildren<QWidget*>()) {
        if (!widget->objectName().isEmpty())
            byName.insert(widget->objectName(), widget);
    }
    const auto control = [&byName](std::string_view name) {
        return byName.value(layout::objectNameOf(name));
    };
    QList<QWidget*> chain;
    for (std::string_view name : kWindowFocusOrder) {
        // The strip entry and the tab panel entry expand in place. The strip becomes
        // kStripFocusOrder. The tab panel becomes the panel itself followed by every page button,
        // in table order.
        if (name == kStrip.name) {
            for (std::string_view strip : kStripFocusOrder)
                chain.append(control(strip));
        } else if (name == kTabPanel.name) {
            chain.append(tabPanel_);
            for (const PaletteKey& key : kPaletteKeys) {
                if (key.page != 0)
                    chain.append(control(key.name));
            }
        } else {
            chain.append(control(name));
        }
    }
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

} // namespace formulox::palette
