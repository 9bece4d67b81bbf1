// Keeps the window from closing while formulas kept this session are neither in the library
// nor waiting beside it: another program holds the library locked, and the writer is still
// trying. The window gives the library a moment, without holding up the GUI thread; past it,
// the user is asked, in a message box over the
// window, whether to wait (the window closes by itself once they are saved) or to quit now
// (they wait beside the library and join it the next time it can take them). Either way
// nothing kept is lost, and the window never lingers unseen.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QMessageBox;
class QWidget;

namespace formulox {

namespace library {
class FormulaLibrary;
}

class QuitGuard : public QObject {
    Q_OBJECT
public:
    // How long closing waits for the library before it asks.
    static constexpr int kGraceMs = 300;

    QuitGuard(QWidget* window, library::FormulaLibrary* library);

    // Whether the window may close now. When not, the user is asked, and the window is closed
    // again once they choose to quit or the formulas are saved.
    bool mayClose();

private:
    void ask();

    QWidget* window_;
    library::FormulaLibrary* library_;
    QTimer grace_; // the moment the library has before the user is asked
    QPointer<QMessageBox> box_;
    bool quitting_ = false; // the window closes once the library has taken what it was given
    bool stopped_ = false;  // the user chose to quit now
};

} // namespace formulox
