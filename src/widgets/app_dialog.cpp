#include "widgets/app_dialog.h"

#include "core/logging/logger.h"
#include "platform/platform_services.h"
#include "theme/app_material.h"
#include "widgets/dialog_actions.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A size that is negative, infinite or not a number gives an empty panel rather than an
// undefined one.
int toPixels(double length)
{
    if (!std::isfinite(length))
        return 0;
    return int(std::lround(std::clamp(length, 0.0, double(QWIDGETSIZE_MAX))));
}

} // namespace

AppDialog *AppDialog::present(QWidget *content, QWidget *context, const AppDialogSize &size)
{
    QWidget *parent = context ? context->window() : PlatformServices::mainWindow();
    auto *dialog = new AppDialog(content, size, parent);
    dialog->open();
    return dialog;
}

AppDialog *AppDialog::of(const QWidget *widget)
{
    return widget ? qobject_cast<AppDialog *>(widget->window()) : nullptr;
}

AppDialog::AppDialog(QWidget *content, const AppDialogSize &size, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_size(size)
{
    // The panel draws its own rounded shape; the page stays visible around it.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppMaterial(new DialogActions(content), QColor(Qt::transparent)));
    applySize();
    if (parent)
        parent->installEventFilter(this);
}

AppDialog::~AppDialog()
{
    finish(QVariant());
}

void AppDialog::closeWith(const QVariant &result)
{
    if (m_finished)
        return;
    finish(result);
    QDialog::done(Accepted);
    deleteLater();
}

void AppDialog::done(int code)
{
    finish(QVariant());
    QDialog::done(code);
    deleteLater();
}

void AppDialog::reportUnexpectedResult(const QVariant &result, QMetaType expected)
{
    Logger::get(QStringLiteral("kelvora.widgets"))
        .warning(QStringLiteral("A dialog closed with a %1 where a %2 was expected")
                     .arg(QString::fromLatin1(result.metaType().name()),
                          QString::fromLatin1(expected.name())));
}

void AppDialog::finish(const QVariant &result)
{
    if (m_finished)
        return;
    m_finished = true;
    emit closedWith(result);
}

void AppDialog::applySize()
{
    double width = m_size.width;
    double height = m_size.height;
    if (m_size.widthFactor && m_size.heightFactor) {
        QSize available;
        if (parentWidget())
            available = parentWidget()->size();
        else if (const QScreen *screen = QGuiApplication::primaryScreen())
            available = screen->availableSize();
        width = available.width() * *m_size.widthFactor;
        height = available.height() * *m_size.heightFactor;
    }
    setFixedSize(toPixels(width), toPixels(height));
}

bool AppDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_size.widthFactor
        && m_size.heightFactor) {
        applySize();
        const QRect area = parentWidget()->geometry();
        move(area.center() - rect().center());
    }
    return QDialog::eventFilter(watched, event);
}

void AppDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), panelRadius, panelRadius);
    painter.fillPath(panel, QColor::fromRgba(panelColor));
}
