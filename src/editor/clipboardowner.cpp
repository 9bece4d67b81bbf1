/*
 * Tells, on X11, whether another program that owns the clipboard or primary selection answers. It
 * asks the owner to convert TARGETS into a property of a hidden input-only window and waits for
 * the SelectionNotify. ask() stores one callback, the native event filter catches the reply, and a
 * timer bounds the wait. finish() hands the callback its answer and clears it, so a reply and a
 * time-out cannot both call it. When the clipboard is ours, the platform is not xcb or there is no
 * owner, the answer is true at once.
 */
#include "editor/clipboardowner.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <xcb/xcb.h>

namespace formulox::editor {
namespace {

xcb_connection_t* x11Connection() {
    // Null when the application is not on X11, which prepare() treats as unable to probe.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    // A failed request gives a null reply, mapped to XCB_ATOM_NONE; xcb replies are malloc'd,
    // hence free().
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace

ClipboardOwnerProbe::ClipboardOwnerProbe(QObject* parent) : QObject(parent) {
    timeout_.setSingleShot(true);
    timeout_.setInterval(kTimeoutMs);
    connect(&timeout_, &QTimer::timeout, this, [this] { finish(false); });
}

ClipboardOwnerProbe::~ClipboardOwnerProbe() {
    // Nothing was created unless prepare() succeeded.
    if (window_ == 0)
        return;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->removeNativeEventFilter(this);
    if (xcb_connection_t* connection = x11Connection()) {
        xcb_destroy_window(connection, window_);
        xcb_flush(connection);
    }
}

bool ClipboardOwnerProbe::prepare() {
    // The window and atoms from the first success are kept for later asks.
    if (window_ != 0)
        return true;
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    clipboard_ = atom(connection, "CLIPBOARD");
    targets_ = atom(connection, "TARGETS");
    property_ = atom(connection, "FORMULOX_CLIPBOARD_OWNER_PROBE");
    if (!screen || clipboard_ == XCB_ATOM_NONE || targets_ == XCB_ATOM_NONE ||
        property_ == XCB_ATOM_NONE)
        return false;
    window_ = xcb_generate_id(connection);
    // A 1x1 input-only child of the root, never mapped here; it only serves as the requestor.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
    return true;
}

void ClipboardOwnerProbe::ask(QClipboard::Mode mode, std::function<void(bool answered)> done) {
    timeout_.stop();
    done_ = std::move(done);
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const bool ours =
        mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
    // With no other owner to wait for, the answer is true without a request.
    if (ours || QGuiApplication::platformName() != u"xcb" || !prepare()) {
        finish(true);
        return;
    }
    xcb_connection_t* connection = x11Connection();
    const xcb_atom_t selection =
        mode == QClipboard::Selection ? xcb_atom_t(XCB_ATOM_PRIMARY) : clipboard_;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    if (!owned) {
        finish(true); // nothing to paste, and nobody to wait for
        return;
    }
    // Asks for the TARGETS list rather than the data.
    xcb_convert_selection(connection, window_, selection, targets_, property_, XCB_CURRENT_TIME);
    xcb_flush(connection);
    // If no SelectionNotify arrives within kTimeoutMs, finish(false) reports the owner silent.
    timeout_.start();
}

bool ClipboardOwnerProbe::nativeEventFilter(const QByteArray& eventType, void* message,
                                            qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks events delivered by SendEvent, which is how owners send SelectionNotify,
    // so it is masked off.
    if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
        return false;
    const auto* notify = static_cast<const xcb_selection_notify_event_t*>(message);
    if (notify->requestor != window_)
        return false;
    // Only the fact of a reply matters, so the property is deleted unread.
    if (xcb_connection_t* connection = x11Connection())
        xcb_delete_property(connection, window_, property_);
    // Any answer shows the owner is there, whichever question it answers; one that comes after
    // the time-out changes nothing.
    if (timeout_.isActive())
        finish(true);
    // Consumed, so Qt's clipboard code never sees a reply to a request it did not make.
    return true;
}

void ClipboardOwnerProbe::finish(bool answered) {
    timeout_.stop();
    // done_ is cleared before the call, so a callback that calls ask() again keeps its new
    // callback.
    if (const std::function<void(bool)> done = std::exchange(done_, nullptr))
        done(answered);
}

} // namespace formulox::editor
