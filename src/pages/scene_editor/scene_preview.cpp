/*
 * Shows the scene's fixtures as a column of fixed-height rows on a black background. setValues
 * reconciles the rows with a new fixture list. A row is reused when its fixture id matches and it
 * still has, or still lacks, a mix; otherwise buildRow makes a fresh one, leftover rows are
 * deleted, and the layout is re-sorted into the list's order. Taps and load-button clicks only
 * call the two callbacks given at construction, passing the fixture id.
 */
#include "pages/scene_editor/scene_preview.h"

#include "l10n/app_localizations.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_label.h"
#include "widgets/elided_label.h"
#include "widgets/material_icons.h"
#include "widgets/preview_fixture.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A row that chooses its fixture when a press and its release both land on it.
class ScenePreviewTapBox final : public QWidget
{
public:
    explicit ScenePreviewTapBox(std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {}

protected:
    // Accepting the left press makes the release come to this box; without a tap action the press
    // goes on to the parent.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (m_onTap && event->button() == Qt::LeftButton)
            event->accept();
        else
            QWidget::mousePressEvent(event);
    }

    // A release outside the box does nothing, so dragging off a row cancels the tap.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_onTap && event->button() == Qt::LeftButton
            && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

ScenePreview::ScenePreview(OnFixture onSelectFixture, OnFixture onLoadEffectMix, QWidget *parent)
    : QWidget(parent)
    , m_onSelectFixture(std::move(onSelectFixture))
    , m_onLoadEffectMix(std::move(onLoadEffectMix))
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Rows are inserted above this stretch, so it always stays last and keeps the rows at the top.
    m_column->addStretch(1);
}

ScenePreview::~ScenePreview() = default;

void ScenePreview::setValues(const Scene &scene, const QList<Fixture> &fixtures)
{
    QList<Row> rows;
    for (const Fixture &fixture : fixtures) {
        const EffectMix *mix = scene.effectMixes().find(fixture.id());
        // A kept row needs the same kind of content: a fixture that gained or lost a mix gets a
        // new row, and its old one is deleted below.
        const auto kept = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row &row) {
            return row.fixtureId == fixture.id() && (row.preview != nullptr) == (mix != nullptr);
        });
        Row row = kept != m_rows.end() ? *kept : buildRow(fixture, mix != nullptr);
        // Erasing the match leaves only unused rows in m_rows; a duplicate fixture id then gets a
        // second, new row.
        if (kept != m_rows.end())
            m_rows.erase(kept);
        row.name->setText(fixture.name());
        // A kept preview takes the new colour scheme and mix instead of being rebuilt.
        if (mix)
            row.preview->setContent({.colorScheme = scene.colorScheme(), .effectMix = *mix});
        rows.append(row);
    }
    for (const Row &gone : std::as_const(m_rows))
        delete gone.box;
    m_rows = rows;
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        // Removing and then inserting at the row's index puts every row in list order; old order
        // A, B with new order B, A moves B to 0 and A to 1, with the stretch after both.
        m_column->removeWidget(m_rows.at(index).box);
        m_column->insertWidget(int(index), m_rows.at(index).box);
    }
}

ScenePreview::Row ScenePreview::buildRow(const Fixture &fixture, bool withMix)
{
    const QString id = fixture.id();
    Row row{id, nullptr, new ElidedLabel(fixture.name()), nullptr, nullptr};
    std::function<void()> onTap;
    // Rows without a mix get an empty tap action, so they pass presses on and keep the default
    // cursor.
    if (withMix)
        onTap = [this, id] {
            m_onSelectFixture(id);
        };
    row.box = new ScenePreviewTapBox(std::move(onTap));
    row.box->setFixedHeight(rowHeight);
    auto *column = new QVBoxLayout(row.box);
    column->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);
    column->setSpacing(0);
    column->addWidget(row.name, 0, Qt::AlignTop);
    if (withMix) {
        row.box->setCursor(Qt::PointingHandCursor);
        row.preview = new PreviewFixture(PreviewContent{});
        column->addWidget(row.preview, 1);
        return row;
    }
    row.loadButton = new AppIconButton(new AppIcon(MaterialIcons::libraryBooks));
    row.loadButton->setHoverColor(QColor::fromRgba(loadHoverColor));
    connect(row.loadButton, &AppIconButton::clicked, this, [this, id] { m_onLoadEffectMix(id); });
    auto *offer = new QHBoxLayout;
    offer->setSpacing(0);
    offer->addStretch(1);
    offer->addWidget(row.loadButton);
    offer->addSpacing(loadGap);
    offer->addWidget(new AppLabel(AppLocalizations::of(this).loadAnEffectMixToThisFixture()));
    offer->addStretch(1);
    column->addLayout(offer, 1);
    return row;
}

void ScenePreview::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}
