/*
 * Edits one colour through two inputs, the hex field and a colour panel built only while the tool
 * panel is open, and both feed onColorChanged. A change shows at once in the field, the swatch and
 * any open panel, and restarts a deferred report. When the report fires, it hands the owner
 * m_color as it stands at that moment.
 */
#include "widgets/rgb_color_editor.h"

#include "data/effect_color_extensions.h"
#include "l10n/app_localizations.h"
#include "widgets/color_box.h"
#include "widgets/color_panel.h"
#include "widgets/deferred_report.h"
#include "widgets/hex_color_field.h"
#include "widgets/tool_panel_builder.h"
#include "widgets/tool_panel_controller.h"

#include <QHBoxLayout>
#include <QMouseEvent>

RgbColorEditor::RgbColorEditor(const RgbColor &color,
                               OnChanged onChanged,
                               ToolPanelController *toolPanelController,
                               QWidget *toolPanelArea,
                               QWidget *parent)
    : QWidget(parent)
    , m_widgetColor(color)
    , m_color(color)
    , m_onChanged(std::move(onChanged))
    , m_toolPanelController(toolPanelController)
    , m_hexField(new HexColorField(RgbColorConversion::toColor(color)))
    , m_swatch(new ColorBox(swatchSize, ColorBoxShape::square, RgbColorConversion::toColor(color)))
    , m_report(new DeferredReport(
          reportDelay, [this] { m_onChanged(m_color); }, this))
{
    // The panel is built each time the tool panel needs one. m_colorPanel is a QPointer, so it
    // reads null once that panel is gone and showColor skips it.
    m_toolPanel = new ToolPanelBuilder(
        AppLocalizations::of(this).color(),
        [this]() -> QWidget * {
            auto *panel = new ColorPanel(RgbColorConversion::toColor(m_color));
            connect(panel, &ColorPanel::colorChanged, this, &RgbColorEditor::onColorChanged);
            m_colorPanel = panel;
            return panel;
        },
        m_swatch,
        toolPanelArea,
        QSizeF(panelSize));
    m_swatch->setCursor(Qt::PointingHandCursor);
    m_swatch->installEventFilter(this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_hexField->setFixedWidth(hexFieldWidth);
    row->addWidget(m_hexField);
    row->addSpacing(8);
    row->addWidget(m_toolPanel);
    row->addStretch(1);
    connect(m_hexField, &HexColorField::colorChanged, this, &RgbColorEditor::onColorChanged);
}

RgbColorEditor::~RgbColorEditor()
{
    // This runs while m_onChanged and m_color still exist: the report is a child, and children are
    // deleted only in QObject's destructor, after these members are gone.
    m_report->flush();
}

ColorPanel *RgbColorEditor::colorPanel() const
{
    return m_colorPanel;
}

bool RgbColorEditor::hasPendingReport() const
{
    return m_report->isPending();
}

void RgbColorEditor::setColor(const RgbColor &color)
{
    // The check is against the owner's last colour, not the shown one. If the owner gave red and
    // the user then picked blue, setColor(red) is ignored and blue stays.
    if (color == m_widgetColor)
        return;
    m_widgetColor = color;
    m_color = color;
    showColor();
}

void RgbColorEditor::onColorChanged(const QColor &color)
{
    m_color = RgbColorConversion::fromColor(color);
    showColor();
    m_report->restart();
}

void RgbColorEditor::showColor()
{
    const QColor shown = RgbColorConversion::toColor(m_color);
    m_hexField->setColor(shown);
    m_swatch->setColor(shown);
    if (m_colorPanel)
        m_colorPanel->setColor(shown);
}

bool RgbColorEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_swatch && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (m_toolPanelController)
            m_toolPanelController->show(m_swatch);
        else
            m_toolPanel->showPanel();
        // Consumes the release so the swatch does nothing more with it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
