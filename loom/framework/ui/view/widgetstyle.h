#pragma once

#include <memory>

#include <QProxyStyle>

#include "brio/modularity/inject.h"

#include "framework/ui/iuiconfiguration.h"
#include "framework/ui/uitypes.h"

namespace loom::api {
class ThemeApi;
}

namespace loom::ui {
// The style of the classic widgets: Fusion, painted in the current theme's colours, opacities,
// widths and fonts, read at paint time. Keyboard focus is drawn only when it came from the keyboard.
// GUI thread only.
class WidgetStyle : public QProxyStyle
{
public:
    explicit WidgetStyle(std::shared_ptr<api::ThemeApi> theme);

    // Follows the theme's changes; applies palette, style and body font now.
    void init();
    void applyTheme();

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
        const QWidget* widget = nullptr) const override;
    int pixelMetric(
        PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
        const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;

private:
    struct PrimitiveState
    {
        bool enabled = false;
        bool hovered = false;
        bool pressed = false;
        bool navigationFocus = false;
    };

    bool isHighContrast() const;
    void focusRing(QPainter* painter, const QRect& rect, qreal radius) const;

    void drawButtonBackground(QPainter* painter, const QRect& rect, const PrimitiveState& state, bool accent, bool flat,
        const QColor& baseColor) const;
    void drawLineEditFrame(QPainter* painter, const QRect& rect, const PrimitiveState& state, bool hasFocus) const;
    void drawCheckBoxIndicator(QPainter* painter, const QRect& rect, const PrimitiveState& state, bool checked,
        bool partial, bool inMenu) const;
    void drawRadioButtonIndicator(
        QPainter* painter, const QRect& rect, const PrimitiveState& state, bool checked) const;
    void drawSpinBoxIndicator(
        QPainter* painter, const QRect& rect, const PrimitiveState& state, IconCode::Code glyph) const;
    void drawToolBarHandle(QPainter* painter, const QRect& rect, const PrimitiveState& state, bool horizontal) const;
    void drawItemViewItemBackground(
        QPainter* painter, const QRect& rect, const PrimitiveState& state, bool selected) const;

    std::shared_ptr<api::ThemeApi> m_theme;
    brio::modularity::GlobalInject<IUiConfiguration> m_uiConfiguration;
    bool m_installed = false;
};

// Fill inside the border, the border's centre line half a pen width inside the rectangle.
void drawRoundedRect(QPainter* painter, const QRectF& rect, qreal radius, const QBrush& brush, const QPen& pen);
} // namespace loom::ui
