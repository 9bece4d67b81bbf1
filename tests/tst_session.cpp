// Randomised test of the editing session against a reference model of its history rules, with
// no widgets in the way, so it runs many long sequences quickly. After every step the session's
// text, entry count and mainInc must agree with the model, and so must what it returns for the
// field: the text, the span that changed and the caret. The whole history is compared every
// few steps and at the end.
//
// A failure prints the seed and the shortest list of steps that still fails. Longer runs:
//   FORMULOX_SESSION_SEEDS=2000 FORMULOX_SESSION_STEPS=5000 build/tests/tst_session
#include "editor/editorsession.h"
#include "modeltext.h"
#include "randomrun.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QTest>
#include <optional>

using formulox::editor::EditorSession;
using formulox::editor::Selection;
using formulox::editor::Shown;
using formulox::testing::isCut;
using formulox::testing::Span;
using formulox::testing::spanBetween;
using formulox::testing::spliced;

namespace {

struct Op {
    enum Kind {
        Insert,    // palette snippet `text` over the selection picked by `a` and `b`
        KeyUp,     // a key replaced the range picked by `a` and `b` with `text` (maybe nothing)
        Edit,      // the same change without a key (a mouse paste): nothing recorded
        FieldUndo, // the field's own undo brought back entry `a`, then its key was released
        Clear,
        Assign, // a formula command with `text`
        Undo,
        Redo,
    } kind;
    QString text;
    int a = 0;
    int b = 0;

    QString describe() const {
        static const char* names[] = {"insert", "keyUp",  "edit", "fieldUndo",
                                      "clear",  "assign", "undo", "redo"};
        QStringList units;
        for (QChar c : text)
            units << QString::number(c.unicode(), 16);
        return QStringLiteral("%1 [%2] %3 %4")
            .arg(QLatin1String(names[kind]), units.join(u' '))
            .arg(a)
            .arg(b);
    }
};

// The history rules, written down plainly: every entry kept whole.
struct Model {
    QString text;
    QList<QString> entries{QString()};
    qint64 mainInc = 0;
    QString afterLastEvent;

    void record(const QString& entry) {
        entries.append(entry);
        ++mainInc;
        afterLastEvent = entry;
    }
};

const QStringList kPieces = {QStringLiteral("a"),
                             QStringLiteral("x"),
                             QStringLiteral("7"),
                             QStringLiteral("\\frac{"),
                             QStringLiteral("}"),
                             QStringLiteral(" "),
                             QStringLiteral("\n"),
                             QString::fromUtf16(u" \u20DE"),
                             QString::fromUtf16(u"\u20DE"),
                             QString::fromUtf16(u"\u0301"),
                             QString::fromUtf16(u"\U0001F600"),
                             QString::fromUtf16(u"\U0001F601"),
                             QString::fromUtf16(u"\U0001D465"),
                             QString::fromUtf16(u"\u00A0"),
                             QString::fromUtf16(u"\u03C0")};

QString randomText(QRandomGenerator& random, int maxPieces) {
    QString text = QStringLiteral("");
    for (int i = random.bounded(maxPieces + 1); i > 0; --i)
        text += kPieces.at(random.bounded(kPieces.size()));
    return text;
}

Op randomOp(QRandomGenerator& random) {
    const int roll = random.bounded(100);
    const int a = random.bounded(1 << 16);
    const int b = random.bounded(1 << 16);
    if (roll < 20)
        return {Op::Insert, randomText(random, 3), a, b};
    if (roll < 42)
        // Often no change at all (an arrow key, a shortcut): the release then records nothing.
        return {Op::KeyUp, random.bounded(3) == 0 ? QString() : randomText(random, 1), a,
                random.bounded(4) == 0 ? b : 0};
    if (roll < 47)
        return {Op::Edit, randomText(random, 2), a, b % 3};
    if (roll < 52)
        return {Op::FieldUndo, {}, a, 0};
    if (roll < 56)
        return {Op::Clear, {}, 0, 0};
    if (roll < 62)
        return {Op::Assign, random.bounded(2) ? randomText(random, 4) : QStringLiteral("v = d/t"),
                0, 0};
    if (roll < 82)
        return {Op::Undo, {}, 0, 0};
    return {Op::Redo, {}, 0, 0};
}

// A range of `text` picked by `a` and `b`, on places the field can cut.
Selection rangeIn(const QString& text, int a, int b) {
    QList<qsizetype> cuts;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (isCut(text, i))
            cuts.append(i);
    }
    const qsizetype first = a % cuts.size();
    const qsizetype last = first + b % (cuts.size() - first);
    return {cuts.at(first), cuts.at(last) - cuts.at(first)};
}

// `text` in quotes, with line breaks and other characters escaped, for failure reports.
QString quoted(const QString& text) {
    QString out;
    QDebug(&out) << text;
    return out;
}

QString replaced(const QString& text, Selection range, const QString& with) {
    return spliced(text, range.start, range.length, with);
}

class Runner {
public:
    // Runs `op`; returns a description of the first disagreement, if any.
    std::optional<QString> run(const Op& op, bool wholeHistory) {
        std::optional<QString> failure;
        switch (op.kind) {
        case Op::Insert: {
            const Selection range = rangeIn(model_.text, op.a, op.b);
            const QString before = model_.text;
            model_.text = replaced(before, range, op.text);
            model_.record(model_.text);
            const Shown shown = session_.insert(op.text, range);
            failure = compareShown(shown, before, model_.text.size());
            break;
        }
        case Op::KeyUp:
        case Op::Edit: {
            model_.text = replaced(model_.text, rangeIn(model_.text, op.a, op.b), op.text);
            if (op.kind == Op::KeyUp) {
                if (model_.text != model_.afterLastEvent)
                    model_.record(model_.text);
                session_.keyReleased(model_.text);
            } else {
                session_.fieldEdited(model_.text);
            }
            break;
        }
        case Op::FieldUndo:
            model_.text = model_.entries.at(op.a % model_.entries.size());
            if (model_.text != model_.afterLastEvent)
                model_.record(model_.text);
            session_.keyReleased(model_.text);
            break;
        case Op::Clear:
        case Op::Assign: {
            const QString next = op.kind == Op::Clear ? QString() : op.text;
            model_.afterLastEvent = next;
            failure = whole(next, op.kind == Op::Clear ? session_.clear() : session_.assign(next));
            break;
        }
        case Op::Undo:
        case Op::Redo: {
            if (op.kind == Op::Undo && model_.mainInc > 0)
                --model_.mainInc;
            if (op.kind == Op::Redo && model_.mainInc < model_.entries.size() - 1)
                ++model_.mainInc;
            const QString next = model_.entries.at(model_.mainInc);
            model_.afterLastEvent = next;
            failure = whole(next, op.kind == Op::Undo ? session_.undo() : session_.redo());
            break;
        }
        }
        if (failure)
            return failure;
        return compareState(wholeHistory);
    }

private:
    // A whole-text assignment: only the differing span changes and the caret goes to its end;
    // an assignment of the same text places no caret.
    std::optional<QString> whole(const QString& next, const Shown& shown) {
        const QString before = model_.text;
        model_.text = next;
        const Span span = spanBetween(before, next);
        std::optional<qsizetype> caret;
        if (before != next)
            caret = span.start + span.inserted;
        return compareShown(shown, before, caret);
    }

    std::optional<QString> compareShown(const Shown& shown, const QString& before,
                                        std::optional<qsizetype> caret) const {
        if (shown.text != model_.text)
            return QStringLiteral("shown text %1, model %2")
                .arg(quoted(shown.text), quoted(model_.text));
        const Span span = spanBetween(before, model_.text);
        if (shown.change.start != span.start || shown.change.removed != span.removed ||
            shown.change.inserted != span.inserted)
            return QStringLiteral("change {%1, %2, %3}, model {%4, %5, %6}")
                .arg(shown.change.start)
                .arg(shown.change.removed)
                .arg(shown.change.inserted)
                .arg(span.start)
                .arg(span.removed)
                .arg(span.inserted);
        // The field applies the change to what it shows; that must give the text.
        if (QString(before).replace(shown.change.start, shown.change.removed,
                                    shown.text.mid(shown.change.start, shown.change.inserted)) !=
            shown.text)
            return QStringLiteral("the change does not turn the old text into the new one");
        if (shown.changesText() != (before != model_.text))
            return QStringLiteral("changesText() is %1").arg(shown.changesText());
        if (shown.caret != caret)
            return QStringLiteral("caret %1, model %2")
                .arg(shown.caret ? QString::number(*shown.caret) : QStringLiteral("none"),
                     caret ? QString::number(*caret) : QStringLiteral("none"));
        return std::nullopt;
    }

    std::optional<QString> compareState(bool wholeHistory) const {
        if (session_.text() != model_.text)
            return QStringLiteral("text %1, model %2")
                .arg(quoted(session_.text()), quoted(model_.text));
        if (session_.history().size() != model_.entries.size())
            return QStringLiteral("%1 entries, model %2")
                .arg(session_.history().size())
                .arg(model_.entries.size());
        if (session_.history().mainInc() != model_.mainInc)
            return QStringLiteral("mainInc %1, model %2")
                .arg(session_.history().mainInc())
                .arg(model_.mainInc);
        if (wholeHistory && session_.history().LastExpression() != model_.entries)
            return QStringLiteral("the entries differ from the model's");
        return std::nullopt;
    }

    EditorSession session_;
    Model model_;
};

// The first disagreement over `ops` from a fresh session, and its step number.
std::optional<std::pair<qsizetype, QString>> firstFailure(const QList<Op>& ops) {
    Runner runner;
    for (qsizetype i = 0; i < ops.size(); ++i) {
        const bool wholeHistory = i % 64 == 63 || i + 1 == ops.size();
        if (std::optional<QString> failure = runner.run(ops.at(i), wholeHistory))
            return std::pair(i, *failure);
    }
    return std::nullopt;
}

} // namespace

class TestSession : public QObject {
    Q_OBJECT
private slots:
    void sessionAgreesWithTheModel();
};

void TestSession::sessionAgreesWithTheModel() {
    const int seeds = formulox::testing::positiveFromEnvironment("FORMULOX_SESSION_SEEDS", 200);
    const int length = formulox::testing::positiveFromEnvironment("FORMULOX_SESSION_STEPS", 2000);
    for (int seed = 1; seed <= seeds; ++seed) {
        QRandomGenerator random{quint32(seed)};
        QList<Op> ops;
        for (int i = 0; i < length; ++i)
            ops.append(randomOp(random));
        const auto failure = firstFailure(ops);
        if (!failure)
            continue;
        ops.resize(failure->first + 1);
        const QList<Op> shortest = formulox::testing::shrink(
            ops, [](const QList<Op>& run) { return firstFailure(run).has_value(); });
        QString report = QStringLiteral("seed %1 fails after %2 steps: %3\nshortest failing run:")
                             .arg(seed)
                             .arg(failure->first + 1)
                             .arg(failure->second);
        for (const Op& op : shortest)
            report += QStringLiteral("\n  ") + op.describe();
        if (const auto again = firstFailure(shortest))
            report += QStringLiteral("\n  -> ") + again->second;
        QFAIL(qPrintable(report));
    }
    qInfo("%d seeds of %d steps agree with the model", seeds, length);
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
