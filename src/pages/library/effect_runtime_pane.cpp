/*
 * Shows a heading and a drop-down of the two runtimes in a floating pane. Each item's value is the
 * runtime cast to int, so setRuntime selects by the same value and the selection handler casts it
 * back. A choice made in the drop-down goes to the callback; setRuntime only changes what is
 * shown.
 */
#include "pages/library/effect_runtime_pane.h"

#include "theme/app_material.h"
#include "widgets/app_drop_down.h"
#include "widgets/floating_container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QMargins effectRuntimePanePadding{8, 8, 8, 8};

QVariant effectRuntimeValue(EffectRuntime runtime)
{
    // A plain int in the QVariant is what the selection handler reads back with toInt, so both
    // sides must convert the same way.
    return QVariant::fromValue(static_cast<int>(runtime));
}

AppDropDownItem effectRuntimeItem(EffectRuntime runtime, const QString &label)
{
    return {
        .value = effectRuntimeValue(runtime), .label = label, .labelWidget = {}, .trailing = {}};
}

} // namespace

EffectRuntimePane::EffectRuntimePane(EffectRuntime runtime, OnChosen onChosen, QWidget *parent)
    : QWidget(parent)
    // The language names are the same in every language.
    , m_dropDown(new AppDropDown(
          {effectRuntimeItem(EffectRuntime::wgsl, QStringLiteral("WGSL")),
           effectRuntimeItem(EffectRuntime::javascript, QStringLiteral("Javascript"))}))
    , m_onChosen(std::move(onChosen))
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QLabel(QStringLiteral("Runtime"));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(AppMaterial::themeData().textTheme.headlineSmall);
    row->addWidget(heading);
    row->addStretch(1);
    row->addWidget(m_dropDown);

    auto *pane = new FloatingContainer(content);
    pane->setPadding(effectRuntimePanePadding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);

    // The initial runtime is selected before the selection handler is connected.
    setRuntime(runtime);
    connect(m_dropDown, &AppDropDown::selected, this, [this](const QVariant &value) {
        // A value that is not valid is ignored, so the callback only ever sees a runtime that came
        // from an item.
        if (value.isValid())
            m_onChosen(static_cast<EffectRuntime>(value.toInt()));
    });
}

void EffectRuntimePane::setRuntime(EffectRuntime runtime)
{
    m_dropDown->setSelection(effectRuntimeValue(runtime));
}
