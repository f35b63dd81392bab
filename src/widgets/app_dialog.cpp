/*
 * Presents modal dialogs. present() builds the panel around the content, puts it on a modal window
 * overlay over the opener's window, and sizes it from the overlay's area, once at the start and
 * again on every resize. Every way of closing ends in closeWith(), which emits closedWith()
 * through finish() and then dismisses the overlay. finish() runs at most once, and the destructor
 * calls it with no result, so a dialog destroyed while still open still reports. Escape and
 * presses on the barrier go through close(), whose handler leads to closeWith() with an invalid
 * result.
 */
#include "widgets/app_dialog.h"

#include "core/logging/logger.h"
#include "core/provider_lookup.h"
#include "platform/platform_services.h"
#include "theme/app_material.h"
#include "widgets/dialog_actions.h"
#include "widgets/window_overlay.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const Logger &appDialogLog()
{
    return Logger::get(QStringLiteral("kelvora.widgets"));
}

// A size that is negative, infinite or not a number gives an empty panel rather than an
// undefined one; a panel never outgrows the area it opens in.
int toPixels(double length, int available)
{
    if (!std::isfinite(length))
        return 0;
    // Example: a width of 450 in an area 400 wide gives 400, and a width of 299.6 rounds to 300.
    return int(std::lround(std::clamp(length, 0.0, double(std::max(available, 0)))));
}

} // namespace

AppDialog *AppDialog::present(QWidget *content, QWidget *context, const AppDialogSize &size)
{
    auto *dialog = new AppDialog(content, size);
    // With no context, the main window is the opener.
    QWidget *opener = context ? context : PlatformServices::mainWindow();
    if (!opener) {
        appDialogLog().warning(QStringLiteral("A dialog was opened with no window to open in"));
        // Once the opener has connected to closedWith().
        QMetaObject::invokeMethod(
            dialog, [dialog] { delete dialog; }, Qt::QueuedConnection);
        return dialog;
    }
    auto *layer = new WindowOverlay(opener, dialog, WindowOverlay::Kind::modal);
    layer->setDecoration({.color = QColor::fromRgba(panelColor),
                          .borderColor = QColor::fromRgba(panelEdgeColor),
                          .borderWidth = 1,
                          .borderRadius = panelRadius});
    connect(layer, &WindowOverlay::areaResized, dialog, &AppDialog::place);
    connect(layer, &WindowOverlay::barrierPressed, dialog, &QWidget::close);
    // The first placement uses the layer's current size; later placements come from areaResized.
    dialog->place(layer->size());
    return dialog;
}

AppDialog *AppDialog::of(const QWidget *widget)
{
    return findProvider<AppDialog>(widget);
}

AppDialog::AppDialog(QWidget *content, const AppDialogSize &size)
    : m_size(size)
{
    auto *layout = new QVBoxLayout(this);
    // The content keeps clear of the panel's rounded edge.
    layout->setContentsMargins(contentPadding, contentPadding, contentPadding, contentPadding);
    layout->setSpacing(0);
    // The content is wrapped in DialogActions, which is in turn wrapped in AppMaterial with a
    // transparent colour.
    layout->addWidget(new AppMaterial(new DialogActions(content), QColor(Qt::transparent)));
}

AppDialog::~AppDialog()
{
    // A dialog deleted before it closed still emits closedWith() with no result; after a close,
    // this call does nothing.
    finish(QVariant());
}

void AppDialog::closeWith(const QVariant &result)
{
    // The check is also made here, so a second close does not dismiss the layer again.
    if (m_finished)
        return;
    finish(result);
    if (WindowOverlay *layer = WindowOverlay::of(this))
        layer->dismiss();
}

void AppDialog::reportUnexpectedResult(const QVariant &result, QMetaType expected)
{
    appDialogLog().warning(QStringLiteral("A dialog closed with a %1 where a %2 was expected")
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

void AppDialog::place(QSize area)
{
    double width = m_size.width;
    double height = m_size.height;
    // A single factor on its own is ignored, and the fixed width and height apply. Example:
    // factors 0.5 and 0.75 in a 1000 by 800 area give a 500 by 600 panel.
    if (m_size.widthFactor && m_size.heightFactor) {
        width = area.width() * *m_size.widthFactor;
        height = area.height() * *m_size.heightFactor;
    }
    QRect panel(0, 0, toPixels(width, area.width()), toPixels(height, area.height()));
    // Centred in the area: a 500 by 600 panel in 1000 by 800 lands at (250, 100).
    panel.moveCenter(QRect(QPoint(0, 0), area).center());
    setGeometry(panel);
}

void AppDialog::closeEvent(QCloseEvent *event)
{
    // The event is always accepted here; closing then runs closeWith() with no result.
    event->accept();
    closeWith(QVariant());
}

void AppDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape with any modifier held goes on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
