/*
 * Derives text from the palette table for screen readers and command completion. It builds each
 * key's description from the editor's spoken form of a snippet and its placeholder count, and it
 * pairs every snippet with its spoken name.
 */
#include "palette/palettetable.h"

#include "editor/spoken.h"

#include <QString>

namespace formulox::palette {

QString describeSnippet(QStringView snippet) {
    static constexpr QStringView kNumbers[] = {u"no", u"one", u"two", u"three", u"four"};
    const qsizetype blanks = editor::placeholderCount(snippet);
    QString description = QStringLiteral("Inserts ") + editor::spokenLatex(snippet);
    // Two blanks add ", with two empty slots". Five or more go past kNumbers and are shown as
    // digits, as in ", with 5 empty slots". Zero blanks add nothing.
    if (blanks == 1)
        description += QStringLiteral(", with one empty slot");
    else if (blanks > 1)
        description +=
            QStringLiteral(", with %1 empty slots")
                .arg(blanks < qsizetype(std::size(kNumbers)) ? kNumbers[blanks].toString()
                                                             : QString::number(blanks));
    return description;
}

QList<editor::Snippet> paletteSnippets() {
    QList<editor::Snippet> snippets;
    snippets.reserve(qsizetype(kPaletteKeys.size()));
    for (const PaletteKey& key : kPaletteKeys)
        snippets.append({key.snippet, key.spoken});
    return snippets;
}

} // namespace formulox::palette
