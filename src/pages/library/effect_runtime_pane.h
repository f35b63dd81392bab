#pragma once

#include "quor/api/effect.h"

#include <QWidget>

#include <functional>

class AppDropDown;

// The pane that shows which language the edited effect is written in and lets the user choose
// the other one.
class EffectRuntimePane final : public QWidget
{
    Q_OBJECT

public:
    using OnChosen = std::function<void(EffectRuntime)>;

    explicit EffectRuntimePane(EffectRuntime runtime, OnChosen onChosen, QWidget *parent = nullptr);

    void setRuntime(EffectRuntime runtime);
    AppDropDown *dropDown() const { return m_dropDown; }

private:
    AppDropDown *m_dropDown;
    OnChosen m_onChosen;
};
