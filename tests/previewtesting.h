// Shared by the tests that run the real MathJax helper: typesetting one text and waiting for
// the answer, the ready-made formulas as a corpus, comparing drawings by their ink, and golden
// files of reviewable text.
#pragma once

#include "menus/formulas.h"
#include "preview/previewclient.h"

#include <QAccessible>
#include <QFile>
#include <QObject>
#include <QTest>
#include <algorithm>
#include <cstdlib>

namespace formulox::testing {

// While one lives, Qt reports a screen reader listening to the windows already open, as its
// accessibility bridge does when one is switched on.
struct ScreenReaderListening {
    ScreenReaderListening() { QAccessible::setActive(true); }
    ~ScreenReaderListening() { QAccessible::setActive(false); }
    ScreenReaderListening(const ScreenReaderListening&) = delete;
    ScreenReaderListening& operator=(const ScreenReaderListening&) = delete;
};

// What the helper answered for one text.
struct Answer {
    QString svg;
    QString mathml;
    QString error;
};

// Sends `tex` and waits for its answer; "no answer" as the error after 15 s.
inline Answer typeset(preview::PreviewClient& client, const QString& tex) {
    Answer answer;
    bool done = false;
    const QMetaObject::Connection rendered = QObject::connect(
        &client, &preview::PreviewClient::rendered, [&](const QString& svg, const QString& m) {
            answer = {svg, m, {}};
            done = true;
        });
    const QMetaObject::Connection failed =
        QObject::connect(&client, &preview::PreviewClient::texError, [&](const QString& e) {
            answer.error = e;
            done = true;
        });
    client.request(tex);
    if (!QTest::qWaitFor([&] { return done; }, 15000))
        answer.error = QStringLiteral("no answer");
    QObject::disconnect(rendered);
    QObject::disconnect(failed);
    return answer;
}

// The LaTeX of every ready-made formula, in menu order.
inline QStringList formulaTexts() {
    QStringList texts;
    for (const menus::FormulaGroup& group : menus::kFormulaGroups) {
        for (std::size_t i = 0; i < group.count; ++i)
            texts << group.rows[i].latex.toString();
    }
    return texts;
}

// How much two drawings' ink (the coverage of each pixel, 0 to 255) differs, relative to the
// ink they hold: 0 for equal drawings, 1 when there is no ink to compare at all.
inline double inkDifference(const QList<int>& a, const QList<int>& b) {
    double differ = 0;
    double total = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        differ += std::abs(a[i] - b[i]);
        total += std::max(a[i], b[i]);
    }
    return total > 0 ? differ / total : 1;
}

// Compares `text` line by line with the golden file `name` of the golden folder; with
// FORMULOX_UPDATE_GOLDEN set, writes it there instead.
inline void compareWithGolden(const QString& name, const QString& text) {
    QFile golden(QStringLiteral(FORMULOX_GOLDEN_DIR "/") + name);
    if (qEnvironmentVariableIsSet("FORMULOX_UPDATE_GOLDEN")) {
        QVERIFY(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
        golden.write(text.toUtf8());
        return;
    }
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromUtf8(golden.readAll()).split(u'\n');
    const QStringList actual = text.split(u'\n');
    for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i)
        QCOMPARE(actual[i], expected[i]);
    QCOMPARE(actual.size(), expected.size());
}

} // namespace formulox::testing
