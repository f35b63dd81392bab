#pragma once

#include "pages/library/effect_parameter_keys.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_parameter.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppIconButton;
class EffectParameterEditor;
class QLabel;
class ReorderableList;

// The edited effect's parameters: a header with a button that adds one, and a row per parameter
// with its editor in edit mode (name, value, bounds, removal), reordered by dragging a row. Each
// row stays with its parameter, however the list is reordered or shortened.
class EffectParametersPane final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QRgb rowColor = 0xFF282828;

    // Called with the whole new list after every change made here.
    using OnEdited = std::function<void(const QList<EffectParameter> &)>;

    // `toolPanelArea` confines the floating panels of the colour editors.
    EffectParametersPane(EffectColorScheme colorScheme,
                         const QList<EffectParameter> &parameters,
                         QWidget *toolPanelArea,
                         OnEdited onEdited,
                         QWidget *parent = nullptr);

    // The working copy's list, after an edit or from elsewhere (undo, another effect).
    void setParameters(const QList<EffectParameter> &parameters);

    AppIconButton *addButton() const { return m_addButton; }
    ReorderableList *list() const { return m_list; }
    // The editor of the parameter at `index`.
    EffectParameterEditor *editorAt(int index) const;

private:
    void showRows();
    QWidget *buildRow(const QString &key);
    void addParameter();
    void changeParameter(const QString &key, const EffectParameter &parameter);
    void removeParameter(const QString &key);
    void reorderParameter(int oldIndex, int newIndex);
    void report();

    EffectColorScheme m_colorScheme;
    QPointer<QWidget> m_toolPanelArea;
    OnEdited m_onEdited;
    EffectParameterKeys m_parameters;
    QLabel *m_heading;
    AppIconButton *m_addButton;
    ReorderableList *m_list;
};
