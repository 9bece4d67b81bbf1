#include "editor/history.h"

namespace formulox::editor {

History::History() : entries_{QString()} {}

void History::recordKeyRelease(const QString& text) {
    if (text == afterLastEvent_)
        return;
    append(text);
}

void History::recordInsertion(const QString& text) {
    append(text);
}

void History::noteAssignment(const QString& text) {
    afterLastEvent_ = text;
}

const QString& History::undo() {
    if (mainInc_ > 0)
        --mainInc_;
    afterLastEvent_ = entries_.at(mainInc_);
    return entries_.at(mainInc_);
}

const QString& History::redo() {
    if (mainInc_ + 1 < entries_.size())
        ++mainInc_;
    afterLastEvent_ = entries_.at(mainInc_);
    return entries_.at(mainInc_);
}

void History::append(const QString& text) {
    entries_.append(text);
    ++mainInc_;
    afterLastEvent_ = text;
}

} // namespace formulox::editor
