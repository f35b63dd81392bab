/*
 * Hosts the application's window content and moves it from a progress ring to the full shell or to
 * a startup failure page. The constructor starts three engine calls through `m_calls`, and their
 * results may arrive in any order, so onboarding state is applied both when it arrives and when
 * the shell is built. Window resizes are debounced through the single-shot `m_saveTimer` into one
 * `writeUIConfig` call. A write still pending when shutdown begins is flushed first, and the
 * engine is shut down detached when the App is destroyed.
 */
#include "app.h"

#include "app_lifecycle.h"
#include "app_menu.h"
#include "app_services/app_events.h"
#include "app_services/app_navigation.h"
#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "data/signal_history.h"
#include "data/updates/app_updates.h"
#include "home.h"
#include "l10n/app_localizations.h"
#include "platform/platform_services.h"
#include "release_notes_wrapper.h"
#include "startup_failure.h"
#include "status_widget.h"
#include "theme/app_material.h"
#include "widgets/app_progress_ring.h"
#include "widgets/updates/app_update_dialog_listener.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const Logger &appLog()
{
    return Logger::get(QStringLiteral("kelvora.app"));
}

// The body text of the shell: the system font at 13 pixels, white at 85 %.
void applyDefaultTextStyle(QWidget *widget)
{
    QFont font = QApplication::font();
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.06);
    widget->setFont(font);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255, 217));
    palette.setColor(QPalette::Text, QColor(255, 255, 255, 217));
    widget->setPalette(palette);
}

// Nobody waits for the engine once the application is gone.
QCoro::Task<> shutDown(std::function<QFuture<void>()> shutdownEngine)
{
    co_await resultOf(shutdownEngine());
}

} // namespace

App::App(QWidget *parent)
    : App(AppEngineCalls{}, saveDelay, parent)
{}

App::App(AppEngineCalls calls, std::chrono::milliseconds delay, QWidget *parent)
    : QWidget(parent)
    , m_calls(std::move(calls))
{
    // Zero margins let each content widget fill the App exactly.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *ringArea = new QWidget;
    auto *ringLayout = new QVBoxLayout(ringArea);
    m_progressRing = new AppProgressRing;
    ringLayout->addWidget(m_progressRing, 0, Qt::AlignCenter);
    // The ring stays until `initializeEngine` replaces it with the shell or a failure page through
    // setContent.
    setContent(ringArea);

    // Each resize restarts the timer, so only the last size in a burst is written: resizes every
    // 100 ms for one second, with a longer delay, give a single write.
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(delay);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] {
        // Once the engine is told to shut down, a write would open its store again.
        if (!AppLifecycle::shutdownBegun(m_shell))
            writeWindowSize(m_pendingSize);
    });

    readUIConfig();
    readOnboardingState();
    initializeEngine();
}

App::~App()
{
    // `shutdownEngine` is copied into the coroutine, so the call outlives this App; a failure is
    // only logged.
    runDetached(
        shutDown(m_calls.shutdownEngine), appLog(), QStringLiteral("The engine's shutdown failed"));
}

QCoro::Task<> App::readUIConfig()
{
    // Every awaited call checks `self` afterwards, because the App may have been destroyed while
    // waiting. A failed read leaves `m_uiConfig` empty, and then no size is saved this run.
    QPointer<App> self(this);
    try {
        const UIConfig config = co_await resultOf(m_calls.readUIConfig());
        if (self)
            self->m_uiConfig = config;
    } catch (const std::exception &e) {
        appLog().warning(QStringLiteral("The stored window size could not be read; it will not be "
                                        "saved during this run"),
                         LogError::fromException(e));
    }
}

QCoro::Task<> App::readOnboardingState()
{
    QPointer<App> self(this);
    try {
        const OnboardingState state = co_await resultOf(m_calls.readOnboardingState());
        if (self)
            self->setOnboardingState(state);
    } catch (const std::exception &e) {
        appLog().warning(QStringLiteral("The tutorial progress could not be read"),
                         LogError::fromException(e));
    }
}

QCoro::Task<> App::initializeEngine()
{
    QPointer<App> self(this);
    try {
        co_await resultOf(m_calls.initializeEngine());
    } catch (const std::exception &e) {
        appLog().severe(QStringLiteral("The engine could not be initialised"),
                        LogError::fromException(e));
        // Which message the failure page shows is chosen by `dataFolderInUse`.
        if (self) {
            // Another copy runs on the store, and this start could not hand over to it.
            const QString message = self->m_calls.dataFolderInUse()
                ? AppLocalizations::of(self).kelvoraIsAlreadyRunning()
                : AppLocalizations::of(self).engineCouldNotStart();
            self->m_failure = new StartupFailure(message, QString::fromUtf8(e.what()));
            self->setContent(self->m_failure);
        }
        co_return;
    }
    // `m_engineReady` keeps the shell from being built twice.
    if (self && !self->m_engineReady) {
        self->m_engineReady = true;
        self->buildShell();
    }
}

void App::setOnboardingState(const OnboardingState &state)
{
    m_onboardingState = state;
    if (m_home)
        m_home->setOnboarding(state.dismissed(), state.stage());
}

void App::setContent(QWidget *content)
{
    // The old content is hidden at once but deleted later, through deleteLater, once control
    // returns to the event loop.
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    layout()->addWidget(content);
}

void App::buildShell()
{
    // The callbacks hold a QPointer, so they do nothing once the App is gone.
    auto *home = new Home;
    QPointer<App> self(this);
    home->setOnboardingCallbacks(
        [self] {
            if (self)
                self->dismissOnboarding();
        },
        [self](const QString &stage) {
            if (self)
                self->saveOnboardingStage(stage);
        });
    if (m_onboardingState)
        home->setOnboarding(m_onboardingState->dismissed(), m_onboardingState->stage());
    // Each widget wraps the one before it: Home is innermost and AppLifecycle outermost.
    // `navigation` is kept so that quitting can ask the same question as leaving a page.
    QWidget *stack = new StatusWidget(
        new AppMaterial(new AppUpdateDialogListener(new ReleaseNotesWrapper(home))));
    stack = new AppMenu(stack);
    stack = new AppEvents(stack);
    stack = new SignalHistory(stack);
    auto *navigation = new AppNavigation(stack);
    stack = new AppUpdates(navigation);
    // Quitting asks what leaving a page asks: an editor's unsaved changes are not dropped.
    auto *lifecycle = new AppLifecycle(
        stack, m_calls.shutdownEngine, [navigation] { return navigation->requestNavigation(); });
    applyDefaultTextStyle(lifecycle);

    // A size changed just before quitting is written while the engine still takes writes.
    connect(lifecycle, &AppLifecycle::shutdownBeginning, this, [this] {
        if (m_saveTimer.isActive()) {
            m_saveTimer.stop();
            writeWindowSize(m_pendingSize);
        }
    });

    // `m_shell` is what the save timer checks through `shutdownBegun` before it writes.
    m_home = home;
    m_shell = lifecycle;
    setContent(lifecycle);
}

QCoro::Task<> App::saveOnboardingStage(std::optional<QString> stage)
{
    // Only the stage changes; with no state read yet, dismissed is false.
    const bool dismissed = m_onboardingState ? m_onboardingState->dismissed() : false;
    const OnboardingState state(dismissed, std::move(stage));
    // The state shown is set before the write, so a failed write leaves it on screen.
    setOnboardingState(state);
    co_await writeOnboardingState(state);
}

QCoro::Task<> App::dismissOnboarding()
{
    const OnboardingState state(true, std::nullopt);
    setOnboardingState(state);
    co_await writeOnboardingState(state);
}

QCoro::Task<> App::writeOnboardingState(OnboardingState state)
{
    try {
        co_await resultOf(m_calls.writeOnboardingState(state));
    } catch (const std::exception &e) {
        // The progress shown stays; the next stage tries again.
        appLog().warning(QStringLiteral("The tutorial progress could not be stored"),
                         LogError::fromException(e));
    }
}

void App::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The window's own size, menu bar included, is what the window is restored to.
    saveWindowSize(window()->size());
}

void App::saveWindowSize(QSize size)
{
    // Nothing is saved before the config has been read, after a failed read, or while the window
    // is hidden.
    if (!m_uiConfig || !PlatformServices::windowManager().isVisible())
        return;
    const QSizeF stored(m_uiConfig->windowWidth(), m_uiConfig->windowHeight());
    // A size kept from a larger screen opens the window fitted to this one: that fit is no
    // resize of the user's to store.
    if (size == stored.toSize() || size == PlatformServices::windowManager().fittedSize(stored)) {
        // Back at the stored size: a pending write would store a size the window left.
        m_saveTimer.stop();
        return;
    }
    m_pendingSize = size;
    m_saveTimer.start();
}

QCoro::Task<> App::writeWindowSize(QSize size)
{
    if (!m_uiConfig)
        co_return;
    // `taken` records the config this write started from. If another write changed `m_uiConfig`
    // while this one waited, this result is not applied over it.
    const UIConfig taken = *m_uiConfig;
    const UIConfig written(size.width(), size.height());
    QPointer<App> self(this);
    try {
        co_await resultOf(m_calls.writeUIConfig(written));
    } catch (const std::exception &e) {
        appLog().warning(QStringLiteral("The window size could not be stored"),
                         LogError::fromException(e));
        co_return;
    }
    if (self && self->m_uiConfig == taken)
        self->m_uiConfig = written;
}

void App::paintEvent(QPaintEvent *)
{
    // Fills the background with AppMaterial's default colour.
    QPainter(this).fillRect(rect(), QColor::fromRgba(AppMaterial::defaultColor));
}
