// Whether the program that holds the clipboard answers, found out without waiting for it.
//
// On X11, reading another program's clipboard is a conversation with that program, and Qt waits
// for each of its answers on the GUI thread: up to five seconds, with the window frozen, when
// the program is hung. Before a paste reads the clipboard, ask() puts the first question itself
// (which formats the owner offers) and lets the answer arrive as an ordinary event, so the
// window goes on while it waits. Once the owner has answered, a paste reads the clipboard from a
// program known to be there.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace formulox::editor {

class ClipboardOwnerProbe : public QObject, public QAbstractNativeEventFilter {
public:
    // How long the owner has to answer.
    static constexpr int kTimeoutMs = 5000;

    explicit ClipboardOwnerProbe(QObject* parent = nullptr);
    ~ClipboardOwnerProbe() override;

    // Calls `done(true)` once the owner of `mode` has answered, at once when nothing can keep
    // it waiting (not X11, no owner, or this program is the owner), or `done(false)` after
    // kTimeoutMs without an answer. A new question replaces one still waiting, whose `done` is
    // then never called.
    void ask(QClipboard::Mode mode, std::function<void(bool answered)> done);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void finish(bool answered);
    bool prepare();

    std::function<void(bool)> done_;
    QTimer timeout_;
    // The X11 window the answers are addressed to, and the atoms of the question; 0 until the
    // first question.
    std::uint32_t window_ = 0;
    std::uint32_t targets_ = 0;
    std::uint32_t property_ = 0;
    std::uint32_t clipboard_ = 0;
};

} // namespace formulox::editor
