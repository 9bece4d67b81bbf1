/*
 * Keeps the scheduler's state machine: helper_ goes from Down to Starting (startHelper) to Ready,
 * and on a stop to Pausing or Suspended, with restartDue returning a paused helper to Starting;
 * Stopped is final. Each entry point updates pending_, exports_ and inFlight_ and then calls
 * sendNext, which alone fills inFlight_ and sets Actions::send, so at most one request is out. Ids
 * come from lastId_, and answered accepts only the id in flight.
 */
#include "preview/requestscheduler.h"

#include <algorithm>
#include <utility>

namespace formulox::preview {
namespace {

// The pause before a restart doubles at most this many times.
constexpr int kLongestPauseDoubling = 4;

} // namespace

RequestScheduler::RequestScheduler() : RequestScheduler(Rules()) {}

RequestScheduler::Actions RequestScheduler::submit(const QString& text) {
    // After stop() every text is refused, with no actions.
    if (stopped())
        return {};
    // Comes first so that a suspended helper is Down again and wake starts it.
    wakeSuspended();
    pending_ = text;
    Actions actions = wake();
    sendNext(actions);
    return actions;
}

RequestScheduler::Actions RequestScheduler::submitExport(const QString& text) {
    if (stopped())
        return {};
    wakeSuspended();
    exports_.push_back(text);
    Actions actions = wake();
    sendNext(actions);
    return actions;
}

void RequestScheduler::wakeSuspended() {
    if (suspended()) {
        helper_ = Helper::Down;
        failures_ = 0;
        startFailures_ = 0;
    }
}

void RequestScheduler::clear() {
    pending_.reset();
    // An export's answer is still delivered after the field is emptied.
    if (inFlight_ && !inFlight_->exported)
        showInFlight_ = false;
}

void RequestScheduler::dropPending() {
    pending_.reset();
}

RequestScheduler::Actions RequestScheduler::wake() {
    Actions actions;
    if (helper_ == Helper::Down) {
        helper_ = Helper::Starting;
        actions.startHelper = true;
    }
    return actions;
}

RequestScheduler::Actions RequestScheduler::helperReady() {
    Actions actions;
    // A ready report is ignored unless a start was asked for, e.g. after stop().
    if (helper_ != Helper::Starting)
        return actions;
    helper_ = Helper::Ready;
    sendNext(actions);
    return actions;
}

RequestScheduler::Actions RequestScheduler::answered(qint64 id) {
    Actions actions;
    // An answer that is not for the request in flight changes no state.
    if (!inFlight_ || inFlight_->id != id) {
        actions.verdict = Verdict::Stale;
        return actions;
    }
    actions.verdict = inFlight_->exported ? Verdict::Export
                      : showInFlight_     ? Verdict::Show
                                          : Verdict::Hide;
    inFlight_.reset();
    // An accepted answer ends every failure run and forgets the text lost once.
    failures_ = 0;
    startFailures_ = 0;
    lostOnce_.reset();
    sendNext(actions);
    return actions;
}

QStringList RequestScheduler::exportsWaiting() const {
    QStringList texts(exports_.begin(), exports_.end());
    if (inFlight_ && inFlight_->exported)
        texts.prepend(inFlight_->text);
    return texts;
}

RequestScheduler::Actions RequestScheduler::helperStopped() {
    Actions actions;
    // A stop after stop() or suspension has already been acted on.
    if (stopped() || suspended())
        return actions;
    const bool exportLost = inFlight_ && inFlight_->exported;
    const bool textLost = inFlight_ && (exportLost || showInFlight_);
    // A newer preview text replaces the one lost; an export is not replaced.
    if (textLost && (exportLost || !pending_)) {
        // Compared by text: a second stop on the same text gives it up and clears lostOnce_ for
        // the next text.
        if (lostOnce_ == inFlight_->text) {
            // The helper stops on this very text: go on with the next one instead.
            lostOnce_.reset();
            actions.skipped = inFlight_->text;
            actions.skippedExport = exportLost;
        } else {
            lostOnce_ = inFlight_->text;
            if (exportLost)
                exports_.push_front(inFlight_->text);
            else
                pending_ = inFlight_->text;
        }
    }
    inFlight_.reset();
    ++failures_;
    // Only stops with no text lost count here: with the default maxRestarts of 4, the fifth such
    // stop in a row suspends.
    if (!textLost && ++startFailures_ > rules_.maxRestarts) {
        helper_ = Helper::Suspended;
        pending_.reset();
        actions.exportsDropped = QStringList(exports_.begin(), exports_.end());
        exports_.clear();
        lostOnce_.reset();
        actions.suspended = true;
        return actions;
    }
    helper_ = Helper::Pausing;
    // With firstPauseMs 200, pauses run 200, 400, 800, 1600, 3200 ms, then stay at 3200.
    actions.restartInMs = rules_.firstPauseMs << std::min(failures_ - 1, kLongestPauseDoubling);
    return actions;
}

RequestScheduler::Actions RequestScheduler::restartDue() {
    Actions actions;
    if (helper_ == Helper::Pausing) {
        helper_ = Helper::Starting;
        actions.startHelper = true;
    }
    return actions;
}

void RequestScheduler::stop() {
    helper_ = Helper::Stopped;
    pending_.reset();
    exports_.clear();
    inFlight_.reset();
}

void RequestScheduler::sendNext(Actions& actions) {
    // Sends only to a ready helper with nothing in flight and something queued.
    if (helper_ != Helper::Ready || inFlight_ || (exports_.empty() && !pending_))
        return;
    // Waiting exports go before the pending preview text.
    if (!exports_.empty()) {
        inFlight_ = Request{++lastId_, exports_.front(), true};
        exports_.pop_front();
    } else {
        // std::exchange empties pending_ while moving its text into the request.
        inFlight_ = Request{++lastId_, *std::exchange(pending_, std::nullopt), false};
        showInFlight_ = true;
    }
    actions.send = inFlight_;
}

} // namespace formulox::preview
