// What the preview remarks on formulas that typeset, but perhaps not as meant.
#include "preview/previewremarks.h"

#include <QTest>

using formulox::preview::previewRemarks;

class TestPreviewRemarks : public QObject {
    Q_OBJECT
private slots:
    void remarks_data();
    void remarks();
};

// Remarks come in a fixed order: comment, then delimiters, then line breaks. The all three row
// expects that order even though its percent sign comes last.
void TestPreviewRemarks::remarks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("remarks");

    const QString comment = QStringLiteral("text after % is ignored: write \\% for a percent sign");
    const QString delimiters =
        QStringLiteral("remove the math delimiters: the formula is math already");
    const QString lines = QStringLiteral("use \\begin{aligned}…\\end{aligned} for several lines");
    QTest::newRow("a plain formula") << "v = \\frac{d}{t}" << QStringList();
    QTest::newRow("a percent sign that starts a comment")
        << "\\eta = 50% \\text{ efficient}" << QStringList{comment};
    QTest::newRow("an escaped percent sign") << "\\eta = 50\\% \\text{ efficient}" << QStringList();
    // Only a formula wrapped at both ends gets the delimiter remark, and spaces or a trailing
    // newline around it are ignored; a lone dollar or escaped dollars get no remark.
    QTest::newRow("dollars around") << "$x^2$" << QStringList{delimiters};
    QTest::newRow("display brackets around, with spaces") << "  \\[ x \\]\n"
                                                          << QStringList{delimiters};
    QTest::newRow("inline parentheses around") << "\\(a\\)" << QStringList{delimiters};
    QTest::newRow("a lone dollar") << "$" << QStringList();
    QTest::newRow("escaped dollars") << "\\$5 + \\$3" << QStringList();
    QTest::newRow("a line break outside any environment") << "a \\\\ b" << QStringList{lines};
    QTest::newRow("a line break inside aligned")
        << "\\begin{aligned} a &= b \\\\ c &= d \\end{aligned}" << QStringList();
    QTest::newRow("a line break after an environment")
        << "\\begin{matrix} a \\end{matrix} \\\\ b" << QStringList{lines};
    QTest::newRow("all three") << "$a \\\\ b$ % a note" << QStringList{comment, delimiters, lines};
}

void TestPreviewRemarks::remarks() {
    QFETCH(QString, text);
    QFETCH(QStringList, remarks);
    QCOMPARE(previewRemarks(text), remarks);
}

// QTEST_APPLESS_MAIN creates no application object, since previewRemarks needs none.
QTEST_APPLESS_MAIN(TestPreviewRemarks)
#include "tst_previewremarks.moc"
