// Placeholder marks drawn as tinted boxes between their neighbours: in the expression field at
// several sizes, in the palette's captions and in the refusal's message, each on the offscreen
// platform. The ink of a character is found by rendering the text up to it and up to the
// character before: the pixels that differ are the ones it drew.
#include "editor/expressionfield.h"
#include "editor/slotdrawing.h"
#include "editor/slotwidgets.h"
#include "editor/spellchecker.h"
#include "palette/palettetable.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace formulox;

namespace {

using Ink = QSet<QPoint>;

QImage grabbed(editor::ExpressionField& field, const QString& text) {
    field.setExpression(text);
    return field.viewport()->grab().toImage();
}

// The pixels that differ between two images of the same size.
Ink changed(const QImage& before, const QImage& after) {
    Ink ink;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y))
                ink.insert(QPoint(x, y));
        }
    }
    return ink;
}

// How many pixels of `ink` have the colour `colour` in `image`.
int pixelsOf(const QImage& image, const Ink& ink, const QColor& colour) {
    int count = 0;
    for (const QPoint& p : ink)
        count += image.pixelColor(p) == colour ? 1 : 0;
    return count;
}

// The ink each unit of `text` adds to a rendering of the text before it.
QList<Ink> inkOfEachUnit(const std::function<QImage(const QString&)>& render, const QString& text) {
    QList<Ink> inks;
    QImage before = render(QString());
    for (qsizetype i = 1; i <= text.size(); ++i) {
        QImage after = render(text.left(i));
        inks.append(changed(before, after));
        before = std::move(after);
    }
    return inks;
}

// Whether the field's first paragraph shows a word underlined as misspelled.
bool underlined(const editor::ExpressionField& field) {
    const QList<QTextLayout::FormatRange> formats =
        field.document()->firstBlock().layout()->formats();
    return std::any_of(formats.begin(), formats.end(), [](const QTextLayout::FormatRange& range) {
        return range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline;
    });
}

// `text` drawn alone with its marks as boxes `boxWidth` wide, in black on white, from the top
// left corner.
QImage drawnAlone(const QString& text, const QFont& font, qreal boxWidth) {
    QImage image(400, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    editor::SlotText(text, font, -1, boxWidth)
        .draw(painter, QPointF(4, 4), QApplication::palette());
    return image;
}

// Checks that the box of each mark in `text`, rendered unit by unit by `render`, is tinted and
// covers the ink of no other unit.
void checkBoxesKeepClear(const std::function<QImage(const QString&)>& render, const QString& text,
                         const QColor& tint) {
    const QList<Ink> inks = inkOfEachUnit(render, text);
    const QImage image = render(text);
    for (qsizetype square = text.indexOf(QChar(0x20DE)); square >= 0;
         square = text.indexOf(QChar(0x20DE), square + 1)) {
        // The box is drawn once the whole mark is there.
        const Ink& box = inks.at(square);
        QVERIFY2(pixelsOf(image, box, tint) > 0, "the box is tinted");
        for (qsizetype other = 0; other < text.size(); ++other) {
            if (other == square || other == square - 1)
                continue;
            QVERIFY2(
                !box.intersects(inks.at(other)),
                qPrintable(QStringLiteral("the box of the mark at %1 covers the ink of %2 at %3")
                               .arg(square - 1)
                               .arg(text.at(other))
                               .arg(other)));
        }
    }
}

} // namespace

class TestSlotDrawing : public QObject {
    Q_OBJECT
private slots:
    void fieldBoxesKeepClearOfTheirNeighbours_data();
    void fieldBoxesKeepClearOfTheirNeighbours();
    void captionBoxesKeepClearOfTheirNeighbours_data();
    void captionBoxesKeepClearOfTheirNeighbours();
    void refusalBoxesKeepClearOfTheirNeighbours_data();
    void refusalBoxesKeepClearOfTheirNeighbours();
    void refusalShowsItsTextWithBoxes();
};

void TestSlotDrawing::fieldBoxesKeepClearOfTheirNeighbours_data() {
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("spellChecked");
    QTest::addColumn<QString>("text");
    // The positions of the marks' squares; each has a neighbour on both sides.
    QTest::addColumn<QList<int>>("squares");

    const QString fraction = QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE}");
    QTest::newRow("fraction at 16 pt") << 16 << false << fraction << QList<int>{7, 11};
    QTest::newRow("fraction at 24 pt") << 24 << false << fraction << QList<int>{7, 11};
    QTest::newRow("two marks side by side at 16 pt")
        << 16 << false << QString::fromUtf16(u"x \u20DE \u20DEy") << QList<int>{2, 4};
    // The spell check's underlines take the place of every format a paragraph had.
    QTest::newRow("after a misspelled word, spell checked")
        << 16 << true << QString::fromUtf16(u"\\text{wrod \u20DE}") << QList<int>{11};
}

void TestSlotDrawing::fieldBoxesKeepClearOfTheirNeighbours() {
    QFETCH(int, pointSize);
    QFETCH(bool, spellChecked);
    QFETCH(QString, text);
    QFETCH(QList<int>, squares);

    editor::ExpressionField field;
    QFont font = field.font();
    font.setPointSize(pointSize);
    field.setFont(font);
    field.resize(500, 120);
    if (spellChecked) {
        field.setSpellChecker(editor::SpellChecker::load(
            editor::SpellChecker::systemDictionaryDirs(), QLocale(QStringLiteral("en_US"))));
        QVERIFY(field.spellChecker());
        // The whole text is checked again once the checker is in.
        field.setExpression(text);
        QTRY_VERIFY(underlined(field));
    }
    const QList<Ink> inks =
        inkOfEachUnit([&field](const QString& shown) { return grabbed(field, shown); }, text);
    const QImage image = grabbed(field, text);
    QCOMPARE(underlined(field), spellChecked);
    const QColor tint = editor::slotFill(field.palette());
    for (const int square : squares) {
        // The box is drawn once the whole mark is there.
        const Ink& box = inks.at(square);
        QVERIFY2(pixelsOf(image, box, tint) > 0, "the box is tinted");
        for (const int neighbour : {square - 2, square + 1}) {
            QVERIFY2(!box.intersects(inks.at(neighbour)),
                     qPrintable(QStringLiteral("the box of the mark at %1 covers the ink of %2")
                                    .arg(square - 1)
                                    .arg(text.at(neighbour))));
        }
    }
}

void TestSlotDrawing::captionBoxesKeepClearOfTheirNeighbours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("spoken");

    int rows = 0;
    for (const palette::PaletteKey& key : palette::kPaletteKeys) {
        if (!key.caption.contains(QChar(0x20DE)))
            continue;
        const QString name = QString::fromUtf8(key.name.data(), qsizetype(key.name.size()));
        QTest::newRow(qPrintable(name)) << name << key.caption.toString() << key.spoken.toString();
        ++rows;
    }
    // Among them "cos \u20DE", "sin \u20DE", "\u221A \u20DE" and "\u222B( \u20DE)dt".
    QCOMPARE(rows, 25);
}

void TestSlotDrawing::captionBoxesKeepClearOfTheirNeighbours() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, spoken);

    // The button on the palette keeps its caption and name.
    auto window = testing::openWindow();
    auto* button = window->control<QAbstractButton>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->accessibleName(), spoken);

    // The caption as the button lays it out, within the style's margins.
    const QFont font = button->font();
    const int available = button->width() - 2 * button->style()->pixelMetric(
                                                    QStyle::PM_ButtonMargin, nullptr, button);
    const qreal boxWidth = editor::slotBoxWidthToFit(caption, font, available);
    QVERIFY(editor::SlotText(caption, font, -1, boxWidth).size().width() <= button->width());
    checkBoxesKeepClear(
        [&font, boxWidth](const QString& shown) { return drawnAlone(shown, font, boxWidth); },
        caption, editor::slotFill(QApplication::palette()));

    // And the button draws it so.
    const QImage image = button->grab().toImage();
    const QColor tint = editor::slotFill(button->palette());
    bool tinted = false;
    for (int y = 0; y < image.height() && !tinted; ++y) {
        for (int x = 0; x < image.width() && !tinted; ++x)
            tinted = image.pixelColor(x, y) == tint;
    }
    QVERIFY(tinted);
}

void TestSlotDrawing::refusalBoxesKeepClearOfTheirNeighbours_data() {
    QTest::addColumn<int>("width");

    QTest::newRow("one line") << 900;
    QTest::newRow("broken into lines") << 240;
}

void TestSlotDrawing::refusalBoxesKeepClearOfTheirNeighbours() {
    QFETCH(int, width);

    QLabel label;
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.resize(width, 200);
    editor::showMarksAsBoxes(label);
    checkBoxesKeepClear(
        [&label](const QString& shown) {
            label.setText(shown);
            return label.grab().toImage();
        },
        testing::kPlaceholderRefusal, editor::slotFill(label.palette()));
}

void TestSlotDrawing::refusalShowsItsTextWithBoxes() {
    auto window = testing::openWindow();
    window->control<QAbstractButton>(QStringLiteral("Button14"))->click();
    QString text;
    bool tinted = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        text = box->text();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        const QImage image = label->grab().toImage();
        const QColor tint = editor::slotFill(label->palette());
        for (int y = 0; y < image.height() && !tinted; ++y) {
            for (int x = 0; x < image.width() && !tinted; ++x)
                tinted = image.pixelColor(x, y) == tint;
        }
        box->accept();
    });
    window->Button32()->click();
    QCOMPARE(text, testing::kPlaceholderRefusal);
    QVERIFY(tinted);
}

QTEST_MAIN(TestSlotDrawing)
#include "tst_slotdrawing.moc"
