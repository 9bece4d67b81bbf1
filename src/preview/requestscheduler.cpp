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
    if (stopped())
        return {};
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
    exportPending_ = text;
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
    if (helper_ != Helper::Starting)
        return actions;
    helper_ = Helper::Ready;
    sendNext(actions);
    return actions;
}

RequestScheduler::Actions RequestScheduler::answered(qint64 id) {
    Actions actions;
    if (!inFlight_ || inFlight_->id != id) {
        actions.verdict = Verdict::Stale;
        return actions;
    }
    actions.verdict = inFlight_->exported ? Verdict::Export
                      : showInFlight_     ? Verdict::Show
                                          : Verdict::Hide;
    inFlight_.reset();
    failures_ = 0;
    startFailures_ = 0;
    lostOnce_.reset();
    sendNext(actions);
    return actions;
}

RequestScheduler::Actions RequestScheduler::helperStopped() {
    Actions actions;
    if (stopped() || suspended())
        return actions;
    const bool exportLost = inFlight_ && inFlight_->exported;
    const bool textLost = inFlight_ && (exportLost || showInFlight_);
    // A newer preview text replaces the one lost; an export is not replaced.
    if (textLost && (exportLost || !pending_)) {
        std::optional<QString>& again = exportLost ? exportPending_ : pending_;
        if (lostOnce_ == inFlight_->text) {
            // The helper stops on this very text: go on with the next one instead.
            lostOnce_.reset();
            actions.skipped = inFlight_->text;
            actions.skippedExport = exportLost;
        } else {
            lostOnce_ = inFlight_->text;
            again = inFlight_->text;
        }
    }
    inFlight_.reset();
    ++failures_;
    if (!textLost && ++startFailures_ > rules_.maxRestarts) {
        helper_ = Helper::Suspended;
        pending_.reset();
        actions.exportDropped = exportPending_.has_value();
        exportPending_.reset();
        lostOnce_.reset();
        actions.suspended = true;
        return actions;
    }
    helper_ = Helper::Pausing;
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
    exportPending_.reset();
    inFlight_.reset();
}

void RequestScheduler::sendNext(Actions& actions) {
    if (helper_ != Helper::Ready || inFlight_ || !(exportPending_ || pending_))
        return;
    if (exportPending_) {
        inFlight_ = Request{++lastId_, *std::exchange(exportPending_, std::nullopt), true};
    } else {
        inFlight_ = Request{++lastId_, *std::exchange(pending_, std::nullopt), false};
        showInFlight_ = true;
    }
    actions.send = inFlight_;
}

} // namespace formulox::preview
