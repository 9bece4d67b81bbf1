// Where a TeX error the typesetter reports lies in the expression, read from the message and the
// expression's tokens: the command an "Undefined control sequence" names, the brace without a
// partner that "Extra open brace" or "Missing close brace" means, and the like. And the words
// the preview's description and the screen reader give an error.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace formulox::preview {

// The UTF-16 position in `text` of what `message` (the typesetter's message for `text`) is
// about: the first match of the command it names, or the first brace or \left/\right end of
// the kind it says has no partner. Nothing when the message names no such place.
std::optional<qsizetype> errorPlace(QStringView text, QStringView message);

// "Error: <message>, at character N" (N counted in characters from 1), or without the place.
QString spokenError(QStringView text, QStringView message);

} // namespace formulox::preview
