// Picture Settings: the style pictures are drawn in, as kept in the settings, as applied to
// the SVG, and as the dialog edits it.
#include "export/imageexport.h"
#include "export/picturesettingsdialog.h"
#include "platform/usersettings.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace formulox::exporting;
namespace platform = formulox::platform;

// Registering PictureStyle as a metatype is what lets it serve as a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(PictureStyle)

class TestPictureStyle : public QObject {
    Q_OBJECT
private slots:
    void keptInTheSettings_data();
    void keptInTheSettings();
    void svgFollowsTheStyle();
    void dialogEditsTheStyle();
};

namespace {

// Sets the four settings-backed fields in one expression, so each data row can state a whole
// expected style inline.
PictureStyle styleOf(double points, QColor ink, bool white, int margin) {
    PictureStyle style;
    style.emPoints = points;
    style.ink = ink;
    style.whiteBackground = white;
    style.marginPixels = margin;
    return style;
}

} // namespace

// Each "stored" entry is written under the "pictures/" group. The expected styles show the bounds
// and defaults the reader applies: size 4 to 144 points, default 12; margin 0 to 50 pixels,
// default 2; ink black; no white ground.
void TestPictureStyle::keptInTheSettings_data() {
    QTest::addColumn<QStringList>("stored"); // key=value
    QTest::addColumn<PictureStyle>("read");
    QTest::newRow("nothing kept: 12 pt, black on transparent, 2 px")
        << QStringList() << styleOf(12, Qt::black, false, 2);
    QTest::newRow("all kept") << QStringList{"emPoints=24", "ink=#ff0000", "whiteBackground=true",
                                             "marginPixels=0"}
                              << styleOf(24, QColor(255, 0, 0), true, 0);
    // Only the out-of-range keys are stored: emPoints 1000 becomes 144 and a margin of -3 becomes
    // 0. Ink and ground are absent, so they keep their defaults.
    QTest::newRow("out of bounds: the nearest bound")
        << QStringList{"emPoints=1000", "marginPixels=-3"} << styleOf(144, Qt::black, false, 0);
    // emPoints 1 is raised to the lower bound of 4, and a margin of 99 drops to the upper bound of
    // 50.
    QTest::newRow("too small, too wide a margin")
        << QStringList{"emPoints=1", "marginPixels=99"} << styleOf(4, Qt::black, false, 50);
    // A value that cannot be parsed falls back to that field's default (12 points, black, 2
    // pixels), not to a bound.
    QTest::newRow("unreadable: the defaults")
        << QStringList{"emPoints=big", "ink=not a colour", "marginPixels=x"}
        << styleOf(12, Qt::black, false, 2);
}

void TestPictureStyle::keptInTheSettings() {
    QFETCH(QStringList, stored);
    QFETCH(PictureStyle, read);
    QTemporaryDir dir;
    {
        QSettings settings(dir.filePath(QStringLiteral("s.conf")), QSettings::IniFormat);
        // section(u'=', 0, 0) is the text before the first '=', and section(u'=', 1) is everything
        // after it. Every value is therefore stored as a string, such as "24" or "true".
        for (const QString& pair : stored)
            settings.setValue(QStringLiteral("pictures/") + pair.section(u'=', 0, 0),
                              pair.section(u'=', 1));
    }
    QCOMPARE(pictureStyleFrom(platform::SettingsFile(dir.filePath(QStringLiteral("s.conf")))),
             read);
    // What is kept is read back as it was, from the file.
    const QString other = dir.filePath(QStringLiteral("t.conf"));
    {
        // A separate file, so the second comparison can only succeed on what storePictureStyle
        // wrote itself.
        platform::SettingsFile kept(other);
        storePictureStyle(kept, read);
    } // its writes finished
    QCOMPARE(pictureStyleFrom(platform::SettingsFile(other)), read);
}

void TestPictureStyle::svgFollowsTheStyle() {
    const QString mathjax = QStringLiteral(
        "<svg style=\"vertical-align: -0.05ex;\" xmlns=\"http://www.w3.org/2000/svg\" "
        "width=\"1.76ex\" height=\"1.5ex\" viewBox=\"0 -683 778 705\"><g "
        "fill=\"currentColor\"><path d=\"M0 0L10 10\"/></g></svg>");
    const PictureStyle style = styleOf(24, QColor(0, 0, 255), true, 0);
    const QByteArray standalone = standaloneSvg(mathjax, style);
    // The size comes from the viewBox at 24 points an em: 778 × 24 / 1000 = 18.672 pt and 705 × 24
    // / 1000 = 16.92 pt. The 1.76ex attribute is not used.
    QVERIFY2(standalone.contains("width=\"18.672pt\" height=\"16.92pt\""), standalone);
    QVERIFY2(standalone.contains("fill=\"#0000ff\""), standalone);
    // Cropped: its size at 24 pt an em, its depth below the line (22 units: 0.528 pt) and a
    // white ground under the formula.
    const QByteArray cropped = withViewBox(standalone, QRectF(0, -683, 778, 705), style);
    // The crop rectangle equals the original viewBox, so width and height match the standalone
    // picture.
    QVERIFY2(cropped.contains("<svg style=\"vertical-align: -0.528pt\" width=\"18.672pt\" "
                              "height=\"16.92pt\""),
             cropped);
    // The rect covers exactly the viewBox and comes before the <g>, so the white ground is painted
    // beneath the formula.
    QVERIFY2(cropped.contains("viewBox=\"0 -683 778 705\"><rect x=\"0\" y=\"-683\" width=\"778\" "
                              "height=\"705\" fill=\"white\"/><g"),
             cropped);
    // The defaults: black, no ground.
    const QByteArray plain = withViewBox(standaloneSvg(mathjax), QRectF(0, -683, 778, 705));
    // With no style given, the defaults apply: a black fill and no white ground, so no rect.
    QVERIFY(plain.contains("fill=\"black\"") && !plain.contains("<rect"));
    QCOMPARE(style.dotsPerInch(), 144.0);
    QCOMPARE(style.marginUnits(), 0.0);
    // The default 2-pixel margin comes to 2000 / 24 ≈ 83.3 viewBox units.
    QCOMPARE(PictureStyle().marginUnits(), 2000.0 / 24);
}

void TestPictureStyle::dialogEditsTheStyle() {
    PictureSettingsDialog dialog(styleOf(18, QColor(200, 0, 0), false, 4));
    QCOMPARE(dialog.sizeBox()->value(), 18.0);
    // A colour that is not among the listed inks is shown as "Other colour" with its hex value:
    // 200 is 0xc8.
    QCOMPARE(dialog.inkBox()->currentText(), QStringLiteral("Other colour: #c80000"));
    QCOMPARE(dialog.groundBox()->currentText(), QStringLiteral("Transparent"));
    QCOMPARE(dialog.marginBox()->value(), 4);
    // Reading the untouched controls gives back exactly the style the dialog was given.
    QCOMPARE(dialog.style(), styleOf(18, QColor(200, 0, 0), false, 4));

    dialog.sizeBox()->setValue(30);
    dialog.inkBox()->setCurrentIndex(1); // White
    // Ground index 1 is the white ground, so whiteBackground becomes true.
    dialog.groundBox()->setCurrentIndex(1);
    dialog.marginBox()->setValue(0);
    QCOMPARE(dialog.style(), styleOf(30, Qt::white, true, 0));
    // The controls keep to the bounds.
    dialog.sizeBox()->setValue(500);
    dialog.marginBox()->setValue(500);
    QCOMPARE(dialog.style(), styleOf(144, Qt::white, true, 50));
}

// QTEST_MAIN creates a full application object, which the dialog's widgets need.
QTEST_MAIN(TestPictureStyle)
#include "tst_picturestyle.moc"
