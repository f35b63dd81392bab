#include "app_main.h"

#include "data/logging/logger.h"
#include "quor/api/initialize.h"
#include "quor/quor_lib.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QMessageBox>

#include <memory>

namespace {

QCoro::Task<> run()
{
    const Logger &log = Logger::get(QStringLiteral("kelvora.main"));
    try {
        co_await QuorLib::instance().init();
        co_await initializeEngine();
        auto *window = new QLabel(QStringLiteral("Kelvora"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setAlignment(Qt::AlignCenter);
        window->resize(800, 500);
        window->show();
    } catch (const std::exception &e) {
        log.severe(QStringLiteral("Start-up failed"), LogError::fromException(e));
        QMessageBox::critical(nullptr, QStringLiteral("Kelvora"),
                              QStringLiteral("Kelvora could not start: %1")
                                  .arg(QString::fromUtf8(e.what())));
        QCoreApplication::exit(1);
    }
}

} // namespace

void startApp()
{
    run();
}
