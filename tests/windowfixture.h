// Shared by the widget tests: a freshly opened MainWindow, helpers to find its controls, and a
// watchdog for modal message boxes, which would otherwise block a test forever.
#pragma once

#include "app/mainwindow.h"
#include "editor/expressionfield.h"
#include "menus/mainmenubar.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace formulox::testing {

// What the window says when Copy meets a placeholder mark.
inline const QString kPlaceholderRefusal = QString::fromUtf16(
    u"The  \u20DE character is just a place holder. Replace the  \u20DE with your desired "
    u"mathematical expression");

// Closes every modal message box that opens while it lives and keeps the texts they showed.
// The boxes a test means to open are announced, in the constructor or with expect(); when the
// watchdog goes, a box shown that was not announced, or one announced that never showed, fails
// the running test.
class ModalWatchdog : public QObject {
public:
    explicit ModalWatchdog(QStringList expected = {}) : expected_(std::move(expected)) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        timer_.start();
    }
    ~ModalWatchdog() override {
        if (texts != expected_ && !QTest::currentTestFailed()) {
            const QString report =
                QStringLiteral("message boxes shown: [%1], expected: [%2]")
                    .arg(texts.join(QStringLiteral(" | ")), expected_.join(QStringLiteral(" | ")));
            QTest::qFail(qPrintable(report), __FILE__, __LINE__);
        }
    }
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

    void expect(const QString& text) { expected_ << text; }
    const QStringList& expected() const { return expected_; }
    // For a caller that checks `texts` itself after every step: forgets the boxes so far.
    void restart() {
        texts.clear();
        expected_.clear();
    }

    QStringList texts;

private:
    QStringList expected_;
    QTimer timer_;
};

// Sets the application palette while it lives and puts the previous one back.
class ScopedApplicationPalette {
public:
    explicit ScopedApplicationPalette(const QPalette& palette)
        : previous_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~ScopedApplicationPalette() { QApplication::setPalette(previous_); }
    ScopedApplicationPalette(const ScopedApplicationPalette&) = delete;
    ScopedApplicationPalette& operator=(const ScopedApplicationPalette&) = delete;

private:
    const QPalette previous_;
};

// Settings (whether the preview shows) and data (the formula library, the expression's
// draft) live in folders of this test process alone: never the user's, and never those of
// another test running side by side.
inline void useOwnSettings() {
    static const QTemporaryDir folder;
    static const QTemporaryDir data;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
}

// The settings file the program reads, in that folder.
inline QString settingsFile() {
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Formulox/Formulox.conf");
}

inline std::unique_ptr<MainWindow> openWindow() {
    useOwnSettings();
    auto window = std::make_unique<MainWindow>(new menus::MainMenuBar);
    window->show();
    QApplication::setActiveWindow(window.get());
    // Keys and shortcuts go to the active window only: a test cannot go on without it.
    if (!QTest::qWaitForWindowActive(window.get(), 20000))
        QTest::qFail("the main window did not become active", __FILE__, __LINE__);
    return window;
}

// Moves the pointer off and clicks the centre of a control, as a user does.
inline void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Puts the focus on `start` and presses Tab `stops - 1` times; returns the names of the
// controls the focus visited, `start` first. The tab bar stands for its tab panel.
inline QStringList tabThrough(QWidget* start, qsizetype stops) {
    const auto focusName = [] {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return QStringLiteral("(none)");
        if (qobject_cast<QTabBar*>(focus))
            return focus->parentWidget()->objectName();
        return focus->objectName();
    };
    start->setFocus(Qt::TabFocusReason);
    QStringList visited{focusName()};
    for (qsizetype i = 1; i < stops; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusName();
    }
    return visited;
}

// Types `text` key by key, any Unicode included (a surrogate pair is one key).
inline void typeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, n);
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, key, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, key, Qt::NoModifier);
        i += n - 1;
    }
}

} // namespace formulox::testing
