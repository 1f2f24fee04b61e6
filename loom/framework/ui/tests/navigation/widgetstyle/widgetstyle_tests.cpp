#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOption>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "framework/global/tests/memlog.h"
#include "framework/ui/api/themeapi.h"
#include "framework/ui/internal/uiconfiguration.h"
#include "framework/ui/tests/uitestsupport.h"
#include "framework/ui/view/widgetstyle.h"

using namespace loom;
using namespace loom::ui;

namespace {
// The real UI configuration and theme object, and the style over them, made once per process.
struct StyledApp
{
    std::shared_ptr<UiConfiguration> config;
    std::shared_ptr<api::ThemeApi> theme;
    WidgetStyle* style = nullptr;
};

StyledApp& styledApp()
{
    static StyledApp app = []() {
        uitest::ensureUiApp();
        StyledApp a;
        a.config = std::make_shared<UiConfiguration>();
        a.config->init();
        brio::modularity::globalIoc()->registerService<IUiConfiguration>("ui", a.config);
        a.theme = std::make_shared<api::ThemeApi>();
        a.theme->init();
        a.style = new WidgetStyle(a.theme); // the application owns its style
        a.style->init();
        return a;
    }();
    return app;
}

bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor over(const QColor& top, qreal opacity, const QColor& bottom)
{
    return QColor::fromRgbF(float(top.redF() * opacity + bottom.redF() * (1 - opacity)),
        float(top.greenF() * opacity + bottom.greenF() * (1 - opacity)),
        float(top.blueF() * opacity + bottom.blueF() * (1 - opacity)));
}

std::string text(const QColor& c)
{
    return c.name().toStdString();
}

class WidgetStyleThemes : public ::testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P(WidgetStyleThemes, PaintsRealWidgetsInTheThemeColours)
{
    StyledApp& app = styledApp();
    app.config->setCurrentTheme(GetParam());
    const api::ThemeApi& t = *app.theme;

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton("OK");
    button->setDefault(true);
    auto* plain = new QPushButton("Cancel");
    auto* spin = new QSpinBox();
    auto* edit = new QLineEdit();
    layout->addWidget(button);
    layout->addWidget(plain);
    layout->addWidget(spin);
    layout->addWidget(edit);
    window.resize(300, 220);
    window.show();
    QApplication::processEvents();

    // The style's own answers; the application's style sheet wraps the style for real widgets.
    QStyleOptionSpinBox spinOption;
    spinOption.initFrom(spin);
    EXPECT_EQ(app.style->sizeFromContents(QStyle::CT_SpinBox, &spinOption, QSize(40, 16), spin).height(), 26);
    QStyleOptionButton buttonOption;
    buttonOption.initFrom(button);
    EXPECT_EQ(app.style->sizeFromContents(QStyle::CT_PushButton, &buttonOption, QSize(50, 20), button), QSize(132, 34));
    EXPECT_GE(button->sizeHint().width(), 132);

    const QImage image = window.grab().toImage();
    const QColor bg = t.backgroundPrimaryColor();
    EXPECT_TRUE(near(image.pixelColor(2, 2), bg)) << text(image.pixelColor(2, 2)) << " vs " << text(bg);

    // Buttons: a default button fills with the accent colour, an ordinary one with the button colour.
    const QPoint inButton = button->geometry().topLeft() + QPoint(6, button->height() / 2);
    const QColor defaultFill = over(t.accentColor(), t.buttonOpacityNormal(), bg);
    EXPECT_TRUE(near(image.pixelColor(inButton), defaultFill))
        << text(image.pixelColor(inButton)) << " vs " << text(defaultFill);
    const QPoint inPlain = plain->geometry().topLeft() + QPoint(6, plain->height() / 2);
    const QColor plainFill = over(t.buttonColor(), t.buttonOpacityNormal(), bg);
    EXPECT_TRUE(near(image.pixelColor(inPlain), plainFill))
        << text(image.pixelColor(inPlain)) << " vs " << text(plainFill);

    // A line edit's field inside its frame.
    const QPoint inEdit = edit->geometry().topLeft() + QPoint(4 + int(t.navCtrlBorderWidth()), edit->height() / 2);
    EXPECT_TRUE(near(image.pixelColor(inEdit), over(t.textFieldColor(), 1.0, bg)))
        << text(image.pixelColor(inEdit)) << " vs " << text(t.textFieldColor());

    // The palette and the body font follow the theme.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), t.backgroundPrimaryColor());
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), t.accentColor());
    EXPECT_TRUE(
        qApp->styleSheet().contains(QString("%1px \"%2\"").arg(t.bodyFont().pixelSize()).arg(t.bodyFont().family())));
}

INSTANTIATE_TEST_SUITE_P(
    AllThemes, WidgetStyleThemes, ::testing::Values("light", "dark", "high_contrast_white", "high_contrast_black"));

TEST(WidgetStyle, SizesMetricsHintsAndIcons)
{
    WidgetStyle& style = *styledApp().style;
    QStyleOptionButton button;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_PushButton, &button, QSize(50, 20)), QSize(132, 34));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_PushButton, &button, QSize(150, 20)), QSize(182, 34));
    QStyleOptionToolButton tool;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ToolButton, &tool, QSize(16, 40)), QSize(30, 40));
    QStyleOptionMenuItem separator;
    separator.menuItemType = QStyleOptionMenuItem::Separator;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &separator, QSize(10, 2)),
        style.baseStyle()->sizeFromContents(QStyle::CT_MenuItem, &separator, QSize(10, 2)));

    EXPECT_EQ(style.pixelMetric(QStyle::PM_IndicatorWidth), 20);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ToolBarHandleExtent), 32);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_RadioButtonLabelSpacing), 6);
    EXPECT_EQ(style.styleHint(QStyle::SH_EtchDisabledText), 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_Menu_SubMenuDontStartSloppyOnLeave), 1);

    for (auto icon : { QStyle::SP_DialogOkButton, QStyle::SP_DialogNoButton, QStyle::SP_DialogYesToAllButton,
             QStyle::SP_DialogIgnoreButton }) {
        EXPECT_TRUE(style.standardIcon(icon).isNull()) << icon;
    }
}

TEST(WidgetStyle, GroupBoxTitleIsLaidOutByItsAlignment)
{
    WidgetStyle& style = *styledApp().style;
    QStyleOptionGroupBox box;
    box.rect = QRect(0, 0, 200, 100);
    box.text = "Title of a group";
    box.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    box.textAlignment = Qt::AlignHCenter;
    const QRect text = box.fontMetrics.boundingRect(box.text);
    const QRect label = style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel);
    EXPECT_EQ(label, QRect((200 - (text.width() + 2)) / 2, 0, text.width() + 2, text.height() + 2));
    EXPECT_EQ(style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxFrame).top(), text.height() + 4);

    box.subControls |= QStyle::SC_GroupBoxCheckBox;
    box.textAlignment = Qt::AlignLeft;
    const QRect check = style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxCheckBox);
    EXPECT_EQ(check.size(), QSize(20, 20));
    EXPECT_EQ(style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel).left(), 26);
}

TEST(WidgetStyle, FramesAndFocusRectanglesOnlyWhereTheyBelong)
{
    StyledApp& app = styledApp();
    app.config->setCurrentTheme("high_contrast_black"); // the theme with visible borders
    WidgetStyle& style = *app.style;

    const auto paint = [&style](QStyle::PrimitiveElement element, const QStyleOption& option, const QWidget* w) {
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        style.drawPrimitive(element, &option, &p, w);
        p.end();
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                painted += qAlpha(image.pixel(x, y)) ? 1 : 0;
            }
        }
        return painted;
    };
    QStyleOption option;
    option.rect = QRect(0, 0, 40, 30);
    option.state = QStyle::State_Enabled;
    QTextEdit textEdit;
    QFrame frame;
    EXPECT_GT(paint(QStyle::PE_Frame, option, &textEdit), 0);
    EXPECT_EQ(paint(QStyle::PE_Frame, option, &frame), 0);

    QTreeWidget tree;
    QStyleOptionFocusRect focus;
    focus.rect = option.rect;
    focus.styleObject = &tree;
    EXPECT_GT(paint(QStyle::PE_FrameFocusRect, focus, &tree), 0);
    focus.styleObject = &frame;
    EXPECT_EQ(paint(QStyle::PE_FrameFocusRect, focus, &frame), 0);

    // A flat button at rest has no background; with focus from the keyboard it gets its ring.
    app.config->setCurrentTheme("light");
    QStyleOptionButton flat;
    flat.rect = option.rect;
    flat.state = QStyle::State_Enabled;
    flat.features = QStyleOptionButton::Flat;
    EXPECT_EQ(paint(QStyle::PE_PanelButtonCommand, flat, nullptr), 0);
    flat.state |= QStyle::State_HasFocus;
    EXPECT_EQ(paint(QStyle::PE_PanelButtonCommand, flat, nullptr), 0); // focus by mouse: nothing
    flat.state |= QStyle::State_KeyboardFocusChange;
    EXPECT_GT(paint(QStyle::PE_PanelButtonCommand, flat, nullptr), 0);

    MemLog log;
    drawRoundedRect(nullptr, QRectF(0, 0, 4, 4), 1, QBrush(Qt::red), QPen());
    EXPECT_TRUE(log.contains("painter"));
}
