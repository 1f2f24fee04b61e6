#include "framework/ui/view/widgetstyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextEdit>

#include "brio/logger/log.h"

#include "framework/ui/api/themeapi.h"

using namespace loom::ui;

namespace {
const QPen& transparentPen()
{
    static const QPen pen(QBrush(Qt::transparent, Qt::SolidPattern), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

const QBrush& transparentBrush()
{
    static const QBrush brush(Qt::transparent, Qt::SolidPattern);
    return brush;
}

QPen pen(const QColor& color, qreal width)
{
    return QPen(QBrush(color, Qt::SolidPattern), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

void drawGlyph(QPainter* painter, const QRect& rect, IconCode::Code glyph)
{
    painter->drawText(rect, Qt::AlignCenter, QString(QChar(static_cast<char16_t>(glyph))));
}

bool isRadioButtonGroupBox(const QWidget* widget)
{
    return widget && qstrcmp(widget->metaObject()->className(), "loom::uicomponents::RadioButtonGroupBox") == 0;
}
} // namespace

void loom::ui::drawRoundedRect(
    QPainter* painter, const QRectF& rect, qreal radius, const QBrush& brush, const QPen& pen)
{
    IF_ASSERT_FAILED(painter)
    {
        return;
    }
    const int w = pen.width();
    if (w > 0 && pen.color().alpha() != 0) {
        painter->save();
        painter->setPen(transparentPen());
        painter->setBrush(brush);
        painter->drawRoundedRect(rect.adjusted(w, w, -w, -w), radius - w, radius - w);
        const qreal h = w * 0.5;
        painter->setPen(pen);
        painter->setBrush(transparentBrush());
        painter->drawRoundedRect(rect.adjusted(h, h, -h, -h), radius - h, radius - h);
        painter->restore();
        return;
    }
    if (brush == transparentBrush()) {
        return;
    }
    painter->save();
    painter->setPen(transparentPen());
    painter->setBrush(brush);
    painter->drawRoundedRect(rect, radius, radius);
    painter->restore();
}

WidgetStyle::WidgetStyle(std::shared_ptr<api::ThemeApi> theme)
    : QProxyStyle(QStyleFactory::create("Fusion"))
    , m_theme(std::move(theme))
{ }

void WidgetStyle::init()
{
    QObject::connect(m_theme.get(), &api::ThemeApi::themeChanged, this, [this]() { applyTheme(); });
    applyTheme();
}

void WidgetStyle::applyTheme()
{
    const api::ThemeApi& t = *m_theme;
    QPalette palette = QGuiApplication::palette();
    const qreal dim = t.itemOpacityDisabled();
    const auto set = [&palette, dim](QPalette::ColorRole role, const QColor& color, bool disabled) {
        palette.setBrush(QPalette::All, role, QBrush(color));
        if (disabled) {
            palette.setBrush(QPalette::Disabled, role, QBrush(withOpacity(color, dim)));
        }
    };
    set(QPalette::Window, t.backgroundPrimaryColor(), true);
    set(QPalette::WindowText, t.fontPrimaryColor(), true);
    set(QPalette::Base, t.backgroundSecondaryColor(), true);
    set(QPalette::AlternateBase, t.backgroundSecondaryColor(), true);
    set(QPalette::Text, t.fontPrimaryColor(), true);
    set(QPalette::Link, t.linkColor(), true);
    set(QPalette::Button, t.buttonColor(), true);
    set(QPalette::ButtonText, t.fontPrimaryColor(), true);
    set(QPalette::ToolTipBase, t.popupBackgroundColor(), false);
    set(QPalette::ToolTipText, t.fontPrimaryColor(), false);
    set(QPalette::Highlight, t.accentColor(), false);
    set(QPalette::HighlightedText, t.fontPrimaryColor(), false);
    set(QPalette::PlaceholderText, t.fontPrimaryColor(), true);

    // Once: the application owns its style, and with a style sheet it holds a wrapper around this one,
    // so installing again would only churn wrappers.
    if (!m_installed) {
        QApplication::setStyle(this);
        m_installed = true;
    }
    QApplication::setPalette(palette);
    const QFont body = t.bodyFont();
    qApp->setStyleSheet(QString("* { font: %1px \"%2\" } ").arg(body.pixelSize()).arg(body.family()));
}

bool WidgetStyle::isHighContrast() const
{
    const auto& config = m_uiConfiguration();
    return config && config->isHighContrast();
}

void WidgetStyle::focusRing(QPainter* painter, const QRect& rect, qreal radius) const
{
    drawRoundedRect(
        painter, rect, radius, transparentBrush(), pen(m_theme->fontPrimaryColor(), m_theme->navCtrlBorderWidth()));
}

void WidgetStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QGroupBox*>(widget)
        || qobject_cast<QLineEdit*>(widget)) {
        widget->setAttribute(Qt::WA_MouseTracking, true);
        widget->setAttribute(Qt::WA_Hover, true);
    }
}

void WidgetStyle::unpolish(QWidget* widget)
{
    QProxyStyle::unpolish(widget);
    if (qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QGroupBox*>(widget)
        || qobject_cast<QLineEdit*>(widget)) {
        widget->setAttribute(Qt::WA_MouseTracking, false);
        widget->setAttribute(Qt::WA_Hover, false);
    }
}

void WidgetStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const api::ThemeApi& t = *m_theme;
    PrimitiveState state;
    state.enabled = option->state & State_Enabled;
    state.hovered = option->state & State_MouseOver;
    state.pressed = option->state & State_Sunken;
    state.navigationFocus = (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
    const QRect& rect = option->rect;
    const auto border
        = [&](const QColor& c, qreal w, qreal r) { drawRoundedRect(painter, rect, r, transparentBrush(), pen(c, w)); };
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (element) {
    case PE_Frame:
        if (qobject_cast<const QTextEdit*>(widget)) {
            border(state.enabled ? t.strokeColor() : withOpacity(t.strokeColor(), t.itemOpacityDisabled()),
                t.borderWidth(), 3);
        }
        break;
    case PE_FrameDefaultButton:
        if (button && (button->features & QStyleOptionButton::Flat) && !(option->state & State_On)
            && state.navigationFocus) {
            focusRing(painter, rect, 3);
        }
        break;
    case PE_FrameFocusRect:
        if (option->styleObject && option->styleObject->inherits("QTreeWidget")) {
            focusRing(painter, rect, 1);
        }
        break;
    case PE_FrameGroupBox:
        drawRoundedRect(painter, rect, 3, QBrush(QColor::fromRgba(0x03000000)),
            pen(t.strokeColor(), std::max<qreal>(t.borderWidth(), 1)));
        break;
    case PE_FrameLineEdit:
        drawLineEditFrame(painter, rect, state, option->state & State_HasFocus);
        break;
    case PE_FrameMenu:
        border(t.strokeColor(), t.borderWidth(), 1);
        break;
    case PE_PanelButtonCommand: {
        bool accent = option->state & State_On;
        bool flat = false;
        if (button) {
            accent = (button->features & QStyleOptionButton::DefaultButton) || (option->state & State_On);
            flat = (button->features & QStyleOptionButton::Flat) && !(option->state & State_On);
        }
        QColor base = t.buttonColor();
        if (widget) {
            const QColor own = widget->palette().brush(widget->palette().currentColorGroup(), QPalette::Button).color();
            if (own.isValid()) {
                base = own;
            }
        }
        drawButtonBackground(painter, rect, state, accent, flat, base);
        break;
    }
    case PE_PanelToolBar:
        painter->fillRect(rect, t.backgroundPrimaryColor());
        break;
    case PE_IndicatorCheckBox:
        drawCheckBoxIndicator(painter, rect, state, option->state & State_On, option->state & State_NoChange,
            qobject_cast<const QMenu*>(widget));
        break;
    case PE_IndicatorRadioButton:
        drawRadioButtonIndicator(painter, rect, state, option->state & State_On);
        break;
    case PE_IndicatorSpinDown:
        drawSpinBoxIndicator(painter, rect, state, IconCode::Code::SMALL_ARROW_DOWN);
        break;
    case PE_IndicatorSpinMinus:
        drawSpinBoxIndicator(painter, rect, state, IconCode::Code::MINUS);
        break;
    case PE_IndicatorSpinPlus:
        drawSpinBoxIndicator(painter, rect, state, IconCode::Code::PLUS);
        break;
    case PE_IndicatorSpinUp:
        drawSpinBoxIndicator(painter, rect, state, IconCode::Code::SMALL_ARROW_UP);
        break;
    case PE_IndicatorToolBarHandle:
        drawToolBarHandle(painter, rect, state, option->state & State_Horizontal);
        break;
    case PE_PanelItemViewItem:
        drawItemViewItemBackground(painter, rect, state, option->state & State_Selected);
        break;
    case PE_PanelMenu:
        drawRoundedRect(painter, rect, 1, QBrush(t.backgroundPrimaryColor()), pen(t.strokeColor(), t.borderWidth()));
        break;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        break;
    }
    painter->restore();
}

void WidgetStyle::drawButtonBackground(QPainter* painter, const QRect& rect, const PrimitiveState& state, bool accent,
    bool flat, const QColor& baseColor) const
{
    const api::ThemeApi& t = *m_theme;
    const QColor c = accent ? t.accentColor() : baseColor;
    if (state.enabled) {
        const qreal opacity = state.pressed ? t.buttonOpacityHit()
            : state.hovered                 ? t.buttonOpacityHover()
            : flat                          ? 0
                                            : t.buttonOpacityNormal();
        if (isHighContrast()) {
            const qreal penOpacity = state.pressed ? t.buttonOpacityHit()
                : state.hovered                    ? t.buttonOpacityHover()
                                                   : t.buttonOpacityNormal();
            drawRoundedRect(painter, rect, 3, QBrush(withOpacity(c, opacity)),
                pen(withOpacity(t.strokeColor(), penOpacity), t.borderWidth()));
        } else {
            drawRoundedRect(painter, rect, 3, QBrush(withOpacity(c, opacity)), transparentPen());
        }
    } else {
        const qreal opacity = flat ? 0 : t.buttonOpacityNormal() * t.itemOpacityDisabled();
        drawRoundedRect(painter, rect, 3, QBrush(withOpacity(c, opacity)), transparentPen());
    }
    if (state.navigationFocus) {
        focusRing(painter, rect, 3);
    }
}

void WidgetStyle::drawLineEditFrame(
    QPainter* painter, const QRect& rect, const PrimitiveState& state, bool hasFocus) const
{
    const api::ThemeApi& t = *m_theme;
    const qreal fillOpacity = !state.enabled ? t.itemOpacityDisabled() : hasFocus ? 1.0 : state.hovered ? 0.6 : 1.0;
    if (state.navigationFocus) {
        focusRing(painter, rect, 3);
    }
    const int inset = int(t.navCtrlBorderWidth());
    const QRect inner = rect.adjusted(inset, inset, -inset, -inset);
    const QColor borderColor
        = hasFocus ? withOpacity(t.accentColor(), 1.0) : withOpacity(t.strokeColor(), state.hovered ? 0.6 : 1.0);
    int width = isHighContrast() ? int(t.borderWidth()) : 1;
    if (!state.enabled) {
        width = 1;
    }
    drawRoundedRect(painter, inner, 3, QBrush(withOpacity(t.textFieldColor(), fillOpacity)), pen(borderColor, width));
}

void WidgetStyle::drawCheckBoxIndicator(
    QPainter* painter, const QRect& rect, const PrimitiveState& state, bool checked, bool partial, bool inMenu) const
{
    const api::ThemeApi& t = *m_theme;
    if (!inMenu) {
        const qreal stateOpacity = state.pressed ? t.buttonOpacityHit()
            : state.hovered                      ? t.buttonOpacityHover()
                                                 : t.buttonOpacityNormal();
        const QColor fill = state.enabled
            ? withOpacity(t.buttonColor(), stateOpacity)
            : withOpacity(t.buttonColor(), t.buttonOpacityNormal() * t.itemOpacityDisabled());
        QPen boxPen;
        if (isHighContrast()) {
            boxPen = pen(withOpacity(t.strokeColor(), stateOpacity), state.enabled ? int(t.borderWidth()) : 0);
        } else {
            const int w = state.enabled && (state.hovered || state.pressed) ? int(t.borderWidth()) : 0;
            boxPen = pen(withOpacity(QColor(Qt::transparent), stateOpacity), w);
        }
        drawRoundedRect(painter, rect, 2, QBrush(fill), boxPen);
    }
    if (state.navigationFocus) {
        focusRing(painter, rect, 2);
    }
    if (checked || partial) {
        painter->setPen(
            state.enabled ? t.fontPrimaryColor() : withOpacity(t.fontPrimaryColor(), t.itemOpacityDisabled()));
        painter->setFont(t.iconsFont());
        drawGlyph(painter, rect, partial ? IconCode::Code::MINUS : IconCode::Code::TICK_RIGHT_ANGLE);
    }
}

void WidgetStyle::drawRadioButtonIndicator(
    QPainter* painter, const QRect& rect, const PrimitiveState& state, bool checked) const
{
    const api::ThemeApi& t = *m_theme;
    const int cx = (rect.left() + rect.right()) / 2;
    const int cy = (rect.top() + rect.bottom()) / 2;
    if (state.navigationFocus) {
        drawRoundedRect(painter, QRect(QPoint(cx - 9, cy - 9), QPoint(cx + 10, cy + 10)), 10, transparentBrush(),
            pen(t.fontPrimaryColor(), t.navCtrlBorderWidth()));
    }
    qreal r = 10;
    int d = 10;
    if (state.navigationFocus) {
        r = 10 - t.navCtrlBorderWidth();
        d = int(r);
    }
    const QRect body(cx - d + 1, cy - d + 1, 2 * d, 2 * d);
    const qreal bodyOpacity = !state.enabled ? t.itemOpacityDisabled()
        : state.pressed                      ? t.buttonOpacityHit()
        : state.hovered                      ? t.buttonOpacityHover()
                                             : t.buttonOpacityNormal();
    drawRoundedRect(
        painter, body, r, QBrush(t.textFieldColor()), pen(withOpacity(t.fontPrimaryColor(), bodyOpacity), 1));
    if (checked || state.pressed) {
        drawRoundedRect(painter, QRect(QPoint(cx - 4, cy - 4), QPoint(cx + 5, cy + 5)), 5, QBrush(t.accentColor()),
            transparentPen());
    }
}

void WidgetStyle::drawSpinBoxIndicator(
    QPainter* painter, const QRect& rect, const PrimitiveState& state, IconCode::Code glyph) const
{
    const api::ThemeApi& t = *m_theme;
    painter->setPen(state.enabled ? t.fontPrimaryColor() : withOpacity(t.fontPrimaryColor(), t.itemOpacityDisabled()));
    painter->setFont(t.iconsFont());
    drawGlyph(painter, rect, glyph);
    drawRoundedRect(painter, rect, 1, transparentBrush(), pen(t.strokeColor(), t.borderWidth()));
}

void WidgetStyle::drawToolBarHandle(QPainter* painter, const QRect& rect, const PrimitiveState&, bool horizontal) const
{
    const api::ThemeApi& t = *m_theme;
    painter->setPen(withOpacity(t.fontPrimaryColor(), 0.5));
    painter->setFont(t.iconsFont());
    if (horizontal) {
        drawGlyph(painter, rect, IconCode::Code::TOOLBAR_GRIP);
        return;
    }
    painter->rotate(90);
    drawGlyph(painter, QRect(rect.left(), rect.top() - rect.width(), rect.height(), rect.width()),
        IconCode::Code::TOOLBAR_GRIP);
    painter->rotate(-90);
}

void WidgetStyle::drawItemViewItemBackground(
    QPainter* painter, const QRect& rect, const PrimitiveState& state, bool selected) const
{
    const api::ThemeApi& t = *m_theme;
    QColor color = Qt::transparent;
    if (selected) {
        color = withOpacity(
            t.accentColor(), state.enabled ? t.accentOpacityHit() : t.accentOpacityHit() * t.itemOpacityDisabled());
    } else if (state.enabled) {
        if (state.pressed) {
            color = withOpacity(t.buttonColor(), t.buttonOpacityHit());
        } else if (state.hovered) {
            color = withOpacity(t.buttonColor(), t.buttonOpacityHover());
        }
    }
    painter->fillRect(rect, color);
    if (isHighContrast()) {
        drawRoundedRect(painter, rect, 1, transparentBrush(), pen(t.strokeColor(), t.borderWidth()));
    }
    if (state.navigationFocus) {
        focusRing(painter, rect, 1);
    }
}

void WidgetStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const api::ThemeApi& t = *m_theme;
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const bool navigationFocus = (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
    if (control == CC_SpinBox && navigationFocus) {
        const QRect frame = baseStyle()->subControlRect(CC_SpinBox, option, SC_SpinBoxFrame, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        drawRoundedRect(painter, frame, 3, transparentBrush(), pen(t.fontPrimaryColor(), t.navCtrlBorderWidth()));
        painter->restore();
    } else if (control == CC_ScrollBar && isHighContrast()) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        drawRoundedRect(painter, option->rect, 1, transparentBrush(), pen(t.strokeColor(), t.borderWidth()));
        const QRect slider = baseStyle()->subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, widget);
        const bool enabled = option->state & State_Enabled;
        const qreal opacity = !enabled          ? t.buttonOpacityNormal() * t.itemOpacityDisabled()
            : (option->state & State_Sunken)    ? t.buttonOpacityHit()
            : (option->state & State_MouseOver) ? t.buttonOpacityHover()
                                                : t.buttonOpacityNormal();
        drawRoundedRect(painter, slider, 1, QBrush(withOpacity(t.fontPrimaryColor(), opacity)), transparentPen());
        painter->restore();
    }
}

QRect WidgetStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex* option, SubControl subControl, const QWidget* widget) const
{
    const QRect fusion = QProxyStyle::subControlRect(control, option, subControl, widget);
    const auto* box = control == CC_GroupBox ? qstyleoption_cast<const QStyleOptionGroupBox*>(option) : nullptr;
    if (!box) {
        return fusion;
    }

    const QRect textRect = box->fontMetrics.boundingRect(box->text);
    const int tw = textRect.width();
    const int th = textRect.height();
    const int m = th + 2;
    const bool checkable = box->subControls & SC_GroupBoxCheckBox;
    int iw = 0;
    int ih = 0;
    int sp = 0;
    if (checkable) {
        const bool radio = isRadioButtonGroupBox(widget);
        iw = pixelMetric(radio ? PM_ExclusiveIndicatorWidth : PM_IndicatorWidth, option, widget);
        ih = pixelMetric(radio ? PM_ExclusiveIndicatorHeight : PM_IndicatorHeight, option, widget);
        sp = pixelMetric(radio ? PM_RadioButtonLabelSpacing : PM_CheckBoxLabelSpacing, option, widget);
    }
    const int headerHeight = std::max(ih, m);
    const QRect& r = option->rect;

    QRect result;
    switch (subControl) {
    case SC_GroupBoxFrame:
        return QRect(QPoint(r.left(), r.top() + headerHeight + 2), r.bottomRight());
    case SC_GroupBoxContents:
        return QRect(QPoint(r.left() + 3, r.top() + headerHeight + 5), QPoint(r.right() - 3, r.bottom() - 3));
    default: {
        int titleWidth = tw + 2;
        if (checkable) {
            titleWidth += iw + sp;
        }
        int x = 0;
        const int w = r.width();
        if (w > titleWidth) {
            const int align = int(box->textAlignment & Qt::AlignHorizontal_Mask);
            if (align == Qt::AlignRight) {
                x = w - titleWidth;
            } else if (align == Qt::AlignHCenter) {
                x = (w - titleWidth) >> 1;
            }
        }
        if (subControl == SC_GroupBoxCheckBox) {
            result = ih < m ? QRect(x, (m - ih) / 2, iw, ih) : QRect(x, 0, iw, ih);
        } else if (subControl == SC_GroupBoxLabel) {
            result = QRect(x, 0, tw + 2, th + 2);
            if (checkable) {
                result.translate(iw + sp, ih > m ? (ih - m) / 2 : 0);
            }
        } else {
            result = QRect(x, 0, 0, 0);
        }
        break;
    }
    }
    return visualRect(option->direction, option->rect, result);
}

int WidgetStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 20;
    case PM_ToolBarHandleExtent:
        return 32;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return 6;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize WidgetStyle::sizeFromContents(
    ContentsType type, const QStyleOption* option, const QSize& contentsSize, const QWidget* widget) const
{
    const QSize common = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
    const QSize fusion = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    const auto atLeast = [](QSize s, int n) { return QSize(std::max(s.width(), n), std::max(s.height(), n)); };

    switch (type) {
    case CT_PushButton:
        return QSize(std::max(contentsSize.width() + 32, 132), contentsSize.height() + 14);
    case CT_ToolButton:
        return atLeast(contentsSize, 30);
    case CT_ComboBox:
    case CT_LineEdit:
        return atLeast(fusion, 30);
    case CT_MenuItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item && item->menuItemType == QStyleOptionMenuItem::Separator) {
            return fusion;
        }
        return atLeast(fusion, 30);
    }
    case CT_SpinBox:
        return QSize(fusion.width(), 26);
    case CT_GroupBox: {
        const int fontHeight = option ? option->fontMetrics.height() : 0;
        const auto* groupBox = qobject_cast<const QGroupBox*>(widget);
        if (groupBox && groupBox->isCheckable()) {
            const int ih = pixelMetric(
                isRadioButtonGroupBox(widget) ? PM_ExclusiveIndicatorHeight : PM_IndicatorHeight, option, widget);
            return common + QSize(0, std::max(ih, fontHeight));
        }
        return common + QSize(0, fontHeight);
    }
    case CT_ItemViewItem:
        return atLeast(common, 20);
    default:
        return fusion;
    }
}

int WidgetStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_EtchDisabledText:
    case SH_DitherDisabledText:
        return 0;
    case SH_Menu_SubMenuDontStartSloppyOnLeave:
        return 1;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QIcon WidgetStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    if ((standardIcon >= SP_DialogOkButton && standardIcon <= SP_DialogNoButton)
        || (standardIcon >= SP_DialogYesToAllButton && standardIcon <= SP_DialogIgnoreButton)) {
        return QIcon();
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
