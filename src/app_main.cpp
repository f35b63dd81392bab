#include "app_main.h"

#include "data/logging/logger.h"
#include "data/logging/setup_logging.h"
#include "platform/platform_services.h"
#include "quor/api/initialize.h"
#include "quor/quor_lib.h"
#include "theme/app_fonts.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

namespace {

QCoro::Task<> run()
{
    const Logger &log = Logger::get(QStringLiteral("kelvora.main"));
    try {
        co_await QuorLib::instance().init();
        co_await initializeEngine();
        QMainWindow *window = PlatformServices::mainWindow();
        auto *placeholder = new QLabel(QStringLiteral("Kelvora"), window);
        placeholder->setAlignment(Qt::AlignCenter);
        window->setCentralWidget(placeholder);
        window->resize(800, 500);
        window->show();
    } catch (const std::exception &e) {
        log.severe(QStringLiteral("Start-up failed"), LogError::fromException(e));
        auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Kelvora"),
                                    QStringLiteral("Kelvora could not start: %1")
                                        .arg(QString::fromUtf8(e.what())));
        box->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(box, &QMessageBox::finished, qApp, [] { QCoreApplication::exit(1); });
        box->open();
    }
}

} // namespace

void startApp()
{
    setupLogging();
    loadAppFonts();
    run();
}
