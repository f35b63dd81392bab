/*
 * Checks the app theme: its fixed colours and text styles, the fonts it loads, and how
 * AppMaterial, AppButton, AppTextBox and AppSpacer look once laid out. Visual tests either show a
 * widget inside a base-background window or render it with test::render, then compare pixels with
 * the theme's colours. Those checks depend on the fonts the suite loads before its first test.
 * Cases sit in tables and are looped under SCOPED_TRACE, so a failure names its entry.
 */
#include "core/logging/logger.h"
#include "support/log_capture.h"
#include "support/render.h"
#include "theme/app_fonts.h"
#include "theme/app_material.h"
#include "theme/app_spacer.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_text_box.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ThemeTest : public ::testing::Test
{
protected:
    // Fonts are loaded once for the whole suite, before any test runs; the family and pixel checks
    // below fail without them.
    static void SetUpTestSuite() { loadAppFonts(); }
};

// The widget inside a base-background window, shown so that it is laid out and painted.
std::unique_ptr<QWidget> onBackground(QWidget *content)
{
    // Adding the content to the window's layout reparents it to the window, so the returned
    // pointer owns the content and destroys it with the window; the 10-pixel margin leaves a band
    // of base background around it.
    auto window = std::make_unique<AppMaterial>(nullptr, QColor::fromRgba(AppTheme::baseBackground));
    window->layout()->setContentsMargins(10, 10, 10, 10);
    window->layout()->addWidget(content);
    window->show();
    // Waiting for exposure means geometry and the first paint are done before callers read pixels
    // or positions.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

TEST_F(ThemeTest, ColoursEqualTheirArgbValues)
{
    const struct
    {
        const char *name;
        QColor actual;
        QRgb expected;
    } cases[] = {
        {"backgroundColorL1", AppTheme::backgroundColorL1(), 0xFF353535},
        {"backgroundColorL2", AppTheme::backgroundColorL2(), 0xFF424242},
        {"backgroundColorD1", AppTheme::backgroundColorD1(), 0xFF1B1B1B},
        // (40/255 - 0.10) * 255 lies just below 14.5.
        {"backgroundColorD2", AppTheme::backgroundColorD2(), 0xFF0E0E0E},
        {"disabledTextColor", AppTheme::disabledTextColor(), 0xFF666666},
        {"color", AppTheme::color(), 0xFF9C27B0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual.rgba(), c.expected);
    }
}

TEST_F(ThemeTest, TextThemeSizesAndWeights)
{
    const AppThemeData::TextTheme text = AppMaterial::themeData().textTheme;
    const struct
    {
        const char *name;
        QFont font;
        int size;
        QFont::Weight weight;
    } cases[] = {
        {"displayLarge", text.displayLarge, 32, QFont::Bold},
        {"displayMedium", text.displayMedium, 24, QFont::Bold},
        {"displaySmall", text.displaySmall, 13, QFont::Bold},
        {"headlineLarge", text.headlineLarge, 24, QFont::Bold},
        {"headlineMedium", text.headlineMedium, 20, QFont::Bold},
        {"headlineSmall", text.headlineSmall, 13, QFont::Bold},
        {"titleLarge", text.titleLarge, 24, QFont::Bold},
        {"titleMedium", text.titleMedium, 20, QFont::Bold},
        {"titleSmall", text.titleSmall, 13, QFont::Bold},
        {"bodyLarge", text.bodyLarge, 13, QFont::Normal},
        {"bodyMedium", text.bodyMedium, 13, QFont::Normal},
        {"bodySmall", text.bodySmall, 13, QFont::Normal},
        {"labelLarge", text.labelLarge, 13, QFont::Normal},
        {"labelMedium", text.labelMedium, 13, QFont::Normal},
        {"labelSmall", text.labelSmall, 13, QFont::Normal},
        {"textStyle", AppTheme::textStyle(), 13, QFont::Normal},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every style, bold or normal, must use the same family; only pixel size and weight differ
        // between them.
        EXPECT_EQ(c.font.family(), QStringLiteral("Space Grotesk"));
        EXPECT_EQ(c.font.pixelSize(), c.size);
        EXPECT_EQ(c.font.weight(), c.weight);
    }
}

TEST_F(ThemeTest, TheCodeFontIsTheMediumBodyStyleInTheCodeFamily)
{
    QFont expected = AppMaterial::themeData().textTheme.bodyMedium;
    // The expected font is the medium body style with the code family first, its fallback second
    // and a monospace hint; QFont equality compares all of these.
    expected.setFamilies({QString(codeFontFamily), QString(codeFallbackFontFamily)});
    expected.setStyleHint(QFont::Monospace);
    EXPECT_EQ(AppTheme::fixedWidthFontStyle(), expected);
}

TEST_F(ThemeTest, FontsResolveToTheInstalledFamilies)
{
    // QFontInfo reports the family the font actually resolved to, unlike QFont::family, which only
    // echoes the request, so this fails when a font file did not load.
    EXPECT_EQ(QFontInfo(AppTheme::textStyle()).family(), QStringLiteral("Space Grotesk"));
    EXPECT_EQ(QFontInfo(AppTheme::fixedWidthFontStyle()).family(),
              QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Material Icons")));
}

TEST_F(ThemeTest, MissingFontIsLoggedNotFatal)
{
    const Level saved = Logger::root().level();
    // The level is lowered to ALL so the warning is not filtered out before it reaches the
    // capture; the capture lives in its own block, and its records are copied out before it goes
    // away.
    Logger::root().setLevel(Level::ALL);
    QList<LogRecord> records;
    {
        const test::LogCapture log;
        EXPECT_FALSE(loadAppFont(QStringLiteral("/nonexistent/Missing.ttf")));
        records = log.records;
    }
    // The level is restored before any ASSERT, since a failing ASSERT returns at once and would
    // leave the root logger changed for later tests.
    Logger::root().setLevel(saved);
    // Exactly one record: the failed load warns once, naming the path, and returns false instead
    // of aborting.
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].level, Level::WARNING);
    EXPECT_EQ(records[0].loggerName, QStringLiteral("kelvora.theme"));
    EXPECT_TRUE(records[0].message.contains(QStringLiteral("/nonexistent/Missing.ttf")));
}

TEST_F(ThemeTest, MaterialPaintsItsColourAndHandsDownTheTheme)
{
    auto *label = new QLabel(QStringLiteral("x"));
    AppMaterial material(label);
    material.resize(40, 40);
    const QImage image = test::render(&material);
    // Pixel (1,1) sits in the corner, away from the label's text, so it shows the material's own
    // fill.
    EXPECT_EQ(image.pixel(1, 1), AppMaterial::defaultColor);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(label->font().family(), QStringLiteral("Space Grotesk"));
    EXPECT_EQ(label->font().pixelSize(), 13);

    // A new colour fades in and then stays.
    material.setColor(QColor(Qt::red));
    // A render taken at once could catch the fade partway, so the pixel is polled until it is
    // exactly red or qWaitFor's default timeout ends.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return test::render(&material).pixel(1, 1) == QColor(Qt::red).rgba(); }));
}

TEST_F(ThemeTest, DisabledButtonWithoutColoursKeepsL1AndDimsItsText)
{
    auto *button = new AppButton(QStringLiteral("Save"), AppButtonStyle::secondary);
    button->setEnabled(false);
    const auto window = onBackground(button);
    const QImage image = test::render(button);
    // Row 2 at mid-width lies above the label text, so it shows the fill: a disabled button with
    // no colours of its own keeps the L1 background.
    EXPECT_EQ(image.pixel(image.width() / 2, 2), AppTheme::backgroundColorL1().rgba());
    // Text pixels lie between the fill and the disabled text colour, never brighter.
    int brightest = 0;
    // Both colours are greys, so the red channel alone ranks brightness: the fill has red 0x35 and
    // the disabled text 0x66, and the brightest pixel must equal 0x66, reached by some text pixel
    // and passed by none.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            brightest = std::max(brightest, qRed(image.pixel(x, y)));
    EXPECT_EQ(brightest, AppTheme::disabledTextColor().red());
}

TEST_F(ThemeTest, TextFieldIsFilledOnlyWhenAsked)
{
    // Each pass builds a fresh field and window; the window, and the field inside it, are
    // destroyed at the end of the pass.
    for (const bool unfilled : {false, true}) {
        SCOPED_TRACE(unfilled);
        auto *field = new AppTextBox;
        field->setUnfilled(unfilled);
        field->setContentPadding(QMargins(10, 10, 10, 10));
        const auto window = onBackground(field);
        const QRgb expected = unfilled ? AppTheme::baseBackground
                                       : AppTheme::backgroundColorD1().rgba();
        // The whole window is rendered, not the field, so an unfilled field shows the base
        // background behind it; (5,5) from the field's corner lies inside the 10-pixel padding,
        // clear of any text.
        EXPECT_EQ(test::render(window.get()).pixel(field->geometry().topLeft() + QPoint(5, 5)),
                  expected);
    }
}

TEST_F(ThemeTest, SpacerIsAFixedGap)
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    // With no margins or spacing the spacer is the only thing between the labels, and the stretch
    // takes the spare width of the 200-pixel row, so the labels keep their natural width.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *left = new QLabel(QStringLiteral("a"));
    auto *spacer = new AppSpacer(4);
    auto *right = new QLabel(QStringLiteral("b"));
    layout->addWidget(left);
    layout->addWidget(spacer);
    layout->addWidget(right);
    layout->addStretch();
    row.resize(200, 30);
    // Rendering makes the layout run, so the widths and positions below are set.
    test::render(&row);
    EXPECT_EQ(spacer->width(), 4);
    EXPECT_EQ(right->x() - (left->x() + left->width()), 4);
    // With no width given the hint's width is 0, while the given height of 6 is kept.
    EXPECT_EQ(AppSpacer(std::nullopt, 6).sizeHint(), QSize(0, 6));
}

} // namespace
