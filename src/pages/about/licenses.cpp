/*
 * Shows the open-source notices in two panes. The constructor lays out a progress ring and a back
 * button, then leaves the collecting to the event loop. collect replaces the ring with either an
 * error line or the package list that showPackages builds. Tapping a package calls selectPackage
 * with its index, which marks that tile and has showNotices build a fresh column of paragraphs for
 * it.
 */
#include "pages/about/licenses.h"

#include "core/logging/logger.h"
#include "data/license_registry.h"
#include "l10n/app_localizations.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_progress_ring.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>

namespace {

constexpr int panesGap = 20;
constexpr int backGap = 16;
constexpr int paragraphGap = 8;
constexpr int headingSpace = 16;

// Turns one paragraph into a plain, selectable, wrapping label. The centred level becomes a bold
// centred heading with headingSpace above it; any other level becomes a left-aligned line indented
// by indentStep per level, so level 2 starts 32 pixels in.
QLabel *paragraphLabel(const NoticesEntry::Paragraph &paragraph, QWidget *parent)
{
    auto *label = new QLabel(paragraph.text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (paragraph.indent == NoticesEntry::centeredLevel) {
        QFont font = label->font();
        font.setWeight(QFont::Bold);
        label->setFont(font);
        label->setAlignment(Qt::AlignHCenter);
        label->setContentsMargins(0, headingSpace, 0, 0);
    } else {
        label->setAlignment(Qt::AlignLeft);
        label->setContentsMargins(paragraph.indent * Licenses::indentStep, paragraphGap, 0, 0);
    }
    return label;
}

} // namespace

Licenses::Licenses(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    const AppThemeData theme = AppMaterial::themeData();
    QPalette palette = theme.palette();
    palette.setColor(QPalette::Window, theme.scaffoldBackgroundColor);
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body, 1);
    m_progressRing = new AppProgressRing(this);
    m_body->addWidget(m_progressRing, 0, Qt::AlignCenter);
    layout->addSpacing(backGap);
    auto *back = new AppButton(AppLocalizations::of(this).back(), AppButtonStyle::secondary, this);
    connect(back, &AppButton::clicked, this, &Licenses::backRequested);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addStretch();
    layout->addLayout(buttons);

    // After the page is shown, so that the ring appears while the notices are read.
    QTimer::singleShot(0, this, &Licenses::collect);
}

void Licenses::collect()
{
    // The ring goes before the read, whichever way the read ends; the QPointer then becomes null
    // and the widget leaves the layout.
    delete m_progressRing;
    try {
        m_data = LicenseRegistry::collect();
    } catch (const std::exception &e) {
        Logger::get(QStringLiteral("kelvora.about"))
            .warning(QStringLiteral("The open-source notices could not be collected"),
                     LogError::fromException(e));
        // The exception's own message is shown to the user, centred where the ring was, and data()
        // stays null.
        m_errorLine = new QLabel(QString::fromUtf8(e.what()), this);
        m_errorLine->setTextFormat(Qt::PlainText);
        m_errorLine->setWordWrap(true);
        m_body->addWidget(m_errorLine, 0, Qt::AlignCenter);
        return;
    }
    showPackages();
}

void Licenses::showPackages()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(panesGap);
    m_body->addLayout(row, 1);

    auto *listArea = new QScrollArea(this);
    listArea->setFixedWidth(packageListWidth);
    listArea->setFrameShape(QFrame::NoFrame);
    listArea->setWidgetResizable(true);
    m_packageList = new QWidget;
    m_packageList->setAutoFillBackground(true);
    QPalette palette = m_packageList->palette();
    palette.setColor(QPalette::Window, AppTheme::backgroundColorD2());
    m_packageList->setPalette(palette);
    auto *list = new QVBoxLayout(m_packageList);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    const QStringList &packages = m_data->packages();
    // Each tile captures its position, which matches the order in which selectPackage later finds
    // the tiles among the list's children.
    for (qsizetype index = 0; index < packages.size(); ++index) {
        auto *tile = new AppListTile(packages[index], std::nullopt, m_packageList);
        connect(tile, &AppListTile::tapped, this, [this, index] { selectPackage(index); });
        list->addWidget(tile);
    }
    list->addStretch();
    listArea->setWidget(m_packageList);
    row->addWidget(listArea);

    m_noticesArea = new QScrollArea(this);
    m_noticesArea->setFrameShape(QFrame::NoFrame);
    m_noticesArea->setWidgetResizable(true);
    row->addWidget(m_noticesArea, 1);
}

void Licenses::selectPackage(qsizetype index)
{
    // Indices outside the package list are ignored, as is any call made before the notices were
    // collected.
    if (!m_data || index < 0 || index >= m_data->packages().size())
        return;
    m_selectedPackageIndex = index;
    // Only direct children are searched, and they come back in creation order, so tile i is the
    // package at index i; the stretch is a layout item, not a child.
    const QList<AppListTile *> tiles
        = m_packageList->findChildren<AppListTile *>(QString(), Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < tiles.size(); ++i)
        tiles[i]->setSelected(i == index);
    showNotices();
}

void Licenses::showNotices()
{
    // A new view is built on each selection. Every license position of the package adds its
    // paragraphs, each followed by paragraphGap, and ends with a divider.
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Relies on selectPackage having stored a valid index first.
    const QString &package = m_data->packages()[*m_selectedPackageIndex];
    for (qsizetype position : m_data->positionsOf(package)) {
        for (const NoticesEntry::Paragraph &paragraph : m_data->licenses()[position].paragraphs()) {
            column->addWidget(paragraphLabel(paragraph, view));
            column->addSpacing(paragraphGap);
        }
        auto *divider = new QFrame(view);
        divider->setFrameShape(QFrame::HLine);
        column->addWidget(divider);
    }
    column->addStretch();
    // The scroll area deletes the previous view.
    m_noticesArea->setWidget(view);
    m_noticesView = view;
}
