#include "l10n/app_localizations.h"
#include "onboarding_card.h"
#include "onboarding_overlay.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/window_overlay.h"

#include <QDeadlineTimer>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// What the X server shows where the tutorial's card has been: the card is kept over a page whose
// surface paints every pixel of its own, as the pages do. Where the card and its shadow were, the
// page must show again once the card has shrunk or gone.
namespace {

// How long a wait for the screen goes on before it gives up on the screen ever changing, as long
// as the tests' other waits.
constexpr int screenPatience = 10000;

// The card of the fixture step before and after the fixture is made: the text gets shorter.
const OnboardingProgress tallCard{};
const OnboardingProgress shortCard{.hasFixtures = true};

// A shown window with a page and the tutorial's card kept over it in the bottom-right corner, as
// the tutorial keeps it; the card appears once its owner is shown.
struct CardWindow
{
    CardWindow()
    {
        auto *area = new QWidget;
        auto *column = new QVBoxLayout(area);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new AppMaterial(new QWidget, QColor::fromRgba(AppTheme::baseBackground)));
        owner = new QWidget(area);
        owner->resize(0, 0);
        owner->hide();
        card = new OnboardingCard;
        card->setStep(OnboardingStep::fixture, tallCard, true);
        WindowOverlay::keepPanel(owner,
                                 card,
                                 OnboardingCard::decoration(),
                                 Qt::AlignRight | Qt::AlignBottom,
                                 OnboardingOverlay::cardMargin);
        window.setCentralWidget(area);
        window.resize(900, 600);
        window.show();
    }

    QImage screen() { return window.screen()->grabWindow(window.winId()).toImage(); }

    // The card with its shadow, in the window's coordinates.
    QRect cardArea() const
    {
        const QRect box(card->mapTo(&window, QPoint(0, 0)), card->size());
        return box.marginsAdded(OnboardingCard::decoration().outset());
    }

    QMainWindow window;
    QWidget *owner = nullptr;
    OnboardingCard *card = nullptr;
};

// Where the screen differs from `page` inside `region` (the shadow reaches past the window's
// edges), or empty where it shows the page all over it.
QString differenceFrom(const QImage &page, const QImage &screen, const QRegion &region)
{
    for (const QRect &rect : region &screen.rect()) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QRgb shown = screen.pixel(x, y) | 0xFF000000;
                const QRgb expected = page.pixel(x, y) | 0xFF000000;
                if (shown != expected)
                    return QStringLiteral("(%1, %2) shows %3 instead of %4")
                        .arg(x)
                        .arg(y)
                        .arg(QColor(shown).name(), QColor(expected).name());
            }
        }
    }
    return {};
}

// Runs the event loop until the screen passes `check`, which gives what is still wrong; gives the
// last answer, empty once the screen has passed.
std::string waitForScreen(CardWindow &window, const std::function<QString(const QImage &)> &check)
{
    QDeadlineTimer patience(screenPatience);
    QString wrong = check(window.screen());
    while (!wrong.isEmpty() && !patience.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        wrong = check(window.screen());
    }
    return wrong.toStdString();
}

TEST(KeptPanelScreen, WhereTheCardHasBeenThePageShowsAgain)
{
    const struct
    {
        const char *name;
        bool shrinks;
        bool goes;
    } cases[] = {
        {"the card gets shorter", true, false},
        {"the card goes after getting shorter", true, true},
        {"the card goes", false, true},
    };
    for (const char *language : {"en", "fr"}) {
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language)));
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << language << ": " << c.name);
            CardWindow window;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.window));
            const QPoint middle = window.window.rect().center();
            QImage page;
            ASSERT_EQ(waitForScreen(window,
                                    [&](const QImage &screen) {
                                        page = screen;
                                        const QColor shown = screen.pixelColor(middle);
                                        return shown.rgb() == AppTheme::baseBackground
                                            ? QString()
                                            : shown.name();
                                    }),
                      "")
                << "the page never showed";

            window.owner->show();
            const QRect tall = window.cardArea();
            ASSERT_EQ(waitForScreen(window,
                                    [&](const QImage &screen) {
                                        return differenceFrom(page, screen, tall).isEmpty()
                                            ? QStringLiteral("no card")
                                            : QString();
                                    }),
                      "")
                << "the card never showed";

            if (c.shrinks) {
                window.card->setStep(OnboardingStep::fixture, shortCard, true);
                ASSERT_LT(window.cardArea().height(), tall.height());
                const QRegion uncovered = QRegion(tall) - window.cardArea();
                EXPECT_EQ(waitForScreen(window,
                                        [&](const QImage &screen) {
                                            return differenceFrom(page, screen, uncovered);
                                        }),
                          "")
                    << "after the card got shorter";
            }
            if (c.goes) {
                window.owner->hide();
                EXPECT_EQ(waitForScreen(window,
                                        [&](const QImage &screen) {
                                            return differenceFrom(page, screen, tall);
                                        }),
                          "")
                    << "after the card went";
            }
        }
    }
}

} // namespace
