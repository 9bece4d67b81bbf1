// Pictures of the library's formulas, typeset by the preview's helper (as exports, which go
// before the preview's next text) when a row is first drawn, one formula at a time, made small off
// the GUI thread and kept in the library, so each formula is typeset once. A formula that does not
// typeset, or a helper that cannot run, leaves the row its LaTeX alone.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QStringList>

namespace formulox {
namespace preview {
class PreviewClient;
}
namespace library {

class FormulaLibrary;

class Thumbnails : public QObject {
    Q_OBJECT
public:
    // The largest picture kept, in pixels: twice the height a row shows it at.
    static constexpr int kMaxHeight = 80;
    static constexpr int kMaxWidth = 960;

    Thumbnails(FormulaLibrary* library, preview::PreviewClient* client, QObject* parent = nullptr);

    // The picture of `latex`: the one kept, or a null image while it is drawn (asked for now)
    // or when there can be none, as for a text longer than the preview typesets: such a one
    // is neither looked up nor kept.
    QImage picture(const QString& latex);
    // Formulas waiting to be typeset, the one being typeset included.
    qsizetype waiting() const { return queue_.size() + (current_.isEmpty() ? 0 : 1); }

signals:
    // The picture of `latex` is there.
    void drawn(const QString& latex);

private:
    void next();
    void typeset(const QString& svg);
    void fail();
    // Gives up the formulas waiting until the helper runs again.
    void pause();

    FormulaLibrary* library_;
    preview::PreviewClient* client_;
    // Every formula asked about: its picture, null while drawn or when there is none.
    QHash<QString, QImage> pictures_;
    QStringList queue_;
    QString current_;
    bool drawing_ = false; // current_'s picture is being drawn
    bool paused_ = false;  // the helper stopped: nothing is asked of it until it runs again
};

} // namespace library
} // namespace formulox
