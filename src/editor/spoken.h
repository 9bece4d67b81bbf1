// What a screen reader says about the expression and about each command: LaTeX read as words
// for the common constructs, and the short messages announced after a command.
//
// spokenLatex() reads \frac{a}{b} as "a over b", ^{2} as "squared", \vec{v} as "vector v",
// Greek letters by name and the placeholder mark as "blank". Text it has no words for (letters,
// digits, = and the like) is kept as it is, so nothing is ever dropped.
#pragma once

#include <QString>
#include <QStringView>

namespace formulox::editor {

QString spokenLatex(QStringView latex);
// The words for a formula of `length` characters whose LaTeX is, or starts with, `text`: a long
// one is read from its start only, then its length is said.
QString spokenExcerpt(QStringView text, qsizetype length);

// How many placeholder marks the text holds.
qsizetype placeholderCount(QStringView text);

// `text` with each placeholder mark read as " blank" and everything else as it is: a piece of
// the expression as a screen reader reads it character by character.
QString marksInWords(QStringView text);

// The messages announced after a command.
namespace announce {
// A palette button named `spokenName` inserted its snippet.
QString inserted(QStringView spokenName);
QString cleared();
// Undo or Redo now shows `text`; a long text is read from its start only.
QString undone(QStringView text);
QString redone(QStringView text);
// A formula command replaced the expression with `formula` and copied it.
QString formulaCopied(QStringView formula);
// A session that did not end normally left `formula`, offered to be restored; a long one is
// read from its start, after its length.
QString draftOffered(QStringView formula);
// The formula left by the last session is back in the field.
QString draftRestored(QStringView formula);
// What a copy put on the clipboard.
enum class CopiedAs { LaTeX, MathML, Image };
QString copied(CopiedAs what);
// A copy went ahead although the formula has an error, which `problem` says.
QString copiedWithError(const QString& problem);
// The live preview was shown or hidden.
QString previewShown(bool shown);
// The live preview's zoom became `zoom` (1 for its natural size).
QString previewZoom(double zoom);
} // namespace announce

} // namespace formulox::editor
