// The ring that shows which control has the keyboard focus: kFocusRingWidth pixels all round
// it, in a colour that keeps at least 3:1 against the control and against what surrounds it
// (focusRingColour in layout/contrast.h), following the palette, light or dark.
#pragma once

#include <QProxyStyle>

class QPainter;

namespace formulox::layout {

inline constexpr int kFocusRingWidth = 2;

// Paints a ring kFocusRingWidth wide in `colour` along the inside of `edge`.
void paintFocusRing(QPainter& painter, const QRect& edge, const QColor& colour);

// The running style, except that a control given this style shows its keyboard focus with the
// ring, however the focus came to it: a tool button along its edge, in place of its outline; a
// tab bar around its current tab; a framed text area in its frame, which the style makes as wide
// as the ring. The style owns nothing of the controls it draws.
class FocusRingStyle : public QProxyStyle {
public:
    FocusRingStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

} // namespace formulox::layout
