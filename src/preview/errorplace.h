// Where a TeX error the typesetter reports lies in the expression, read from the message and the
// expression's tokens: the command an "Undefined control sequence" names, the brace without a
// partner that "Extra open brace" or "Missing close brace" means, and the like. And the words
// the preview's description and the screen reader give an error.
#pragma once

#include "editor/bracketmarks.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace formulox::preview {

// A stretch of the expression, in UTF-16 units.
using ErrorSpan = editor::TokenSpan;

// What `message` (the typesetter's message for `text`) is about in `text`: the first match of
// the command it names, or the first brace or \left/\right end of the kind it says has no
// partner. Nothing when the message names no such place.
std::optional<ErrorSpan> errorSpan(QStringView text, QStringView message);

// "Error: <message>, at character N" for an error at `span` of `text` (N counted in characters
// from 1), or without the place when there is no span.
QString spokenError(QStringView text, QStringView message, const std::optional<ErrorSpan>& span);

} // namespace formulox::preview
