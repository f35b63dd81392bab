#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

// One entry of an AppDropDown. Its widgets are made on demand, because an entry is shown in
// several places at once: on the button while selected, in the open menu and in the width
// measurement. An invalid value stands for "none".
struct AppDropDownItem
{
    using WidgetBuilder = std::function<QWidget *()>;

    QVariant value;
    QString label;
    // Shown instead of the label text, for example a curve preview.
    WidgetBuilder labelWidget;
    // Shown at the right end of the entry in the open menu, for example a colour dot.
    WidgetBuilder trailing;
};
