// The preview helper's wire format and the TeX it is given.
//
// The helper reads one JSON request per line, {"id":N,"tex":"..."} (with "speech":true when
// the words for the formula are wanted), and writes one JSON line
// per message: first {"ready":true} or {"fatal":"node","message":"..."}, then per
// request {"id":N,"svg":"...","mathml":"..."} or {"id":N,"error":"..."}; after a typeset
// formula whose words were wanted, once no further request has come for a moment,
// {"id":N,"speech":"..."}. Compact JSON escapes
// line breaks, so a message is always exactly one line.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace formulox::preview {

// Longer expressions are not typeset; the preview shows a note instead.
inline constexpr qsizetype kMaxPreviewLength = 20000;

QByteArray encodeRequest(qint64 id, QStringView tex, bool speech = false);

struct HelperMessage {
    enum class Kind {
        Ready,       // the helper has loaded MathJax
        MissingNode, // the Node.js that runs the helper is too old
        Answer,      // a typeset formula or a TeX error, for `id`
        Speech,      // the words for the formula typeset for `id`
        Garbled,     // anything else
    };
    Kind kind = Kind::Garbled;
    qint64 id = -1;
    QString svg;
    QString mathml;
    QString error;   // MathJax's message when the TeX does not parse
    QString speech;  // the formula read as words
    QString message; // for a fatal message, the helper's explanation
};

// Decodes one line written by the helper (without its line break).
HelperMessage decodeMessage(QByteArrayView line);

// The first character of `expression` that MathJax's parser cannot read (control characters
// other than tab and line breaks, and halves of surrogate pairs), or -1 when there is none.
qsizetype unreadableCharacter(QStringView expression);

// The TeX to typeset for `expression`: every placeholder mark " \u20DE" (and a lone U+20DE)
// becomes an empty square slot, in math mode or inside text such as \text{...}, so a
// half-filled formula shows its slots. The expression itself is never changed.
QString withVisibleSlots(QStringView expression);

} // namespace formulox::preview
