#pragma once

#include "quor/api/transform.h"
#include "widgets/plot_editor.h"

#include <QString>
#include <QStringList>

#include <optional>

class CurveSampler;

// Shapes a custom response curve with the pointer and the keyboard: hovering shows the key under
// the pointer or where a new key would go on the line, a tap creates or selects a key, a drag
// moves the hovered key within its neighbours, and Delete or Backspace removes the selected key.
// The first and last keys stay at t 0 and 1 and cannot be removed. Every change of the keys is
// reported as a new curve through curveChanged(), once per pointer movement during a drag; the
// editor writes nothing anywhere.
class CurveEditor final : public PlotEditor
{
    Q_OBJECT

public:
    CurveEditor(const Labels &labels,
                const Curve &curve,
                bool lockFirstAndLastKeys,
                const Binding &binding,
                QWidget *parent);

    // The owner's value. A curve that differs from the one edited here replaces it; hover,
    // selection and drag stay unless the key they name is gone.
    void setCurve(const Curve &curve);
    void setLabels(const Labels &labels);
    void setLockFirstAndLastKeys(bool lock);

    const Curve &curve() const { return m_curve; }
    const QList<Sample> &samples() const;
    std::optional<qsizetype> hoveredAnchor() const { return m_hoveredAnchor; }
    std::optional<qsizetype> selectedAnchor() const { return m_selectedAnchor; }
    std::optional<qsizetype> draggedAnchor() const { return m_draggedAnchor; }
    const std::optional<Sample> &newAnchor() const { return m_newAnchor; }

signals:
    void curveChanged(const Curve &curve);

protected:
    void handleHover(QPointF plotPoint) override;
    void handleTap() override;
    void handlePanStart() override;
    void handlePanUpdate(QPointF plotPoint) override;
    void handlePanEnd() override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setHoveredAnchor(QPointF point);
    void setNewAnchor(QPointF point);
    void createNewAnchor();
    void setAnchorPosition(qsizetype index, QPointF point);
    Key clampKey(qsizetype index, const Key &candidate) const;
    void deleteSelectedAnchor();
    void updateCurve();
    void forgetMissingAnchors();
    bool namesKey(std::optional<qsizetype> index) const;
    void updatePainter();

    Labels m_labels;
    bool m_lockFirstAndLastKeys;
    Curve m_curve;
    CurveSampler *m_sampler;
    std::optional<qsizetype> m_hoveredAnchor;
    std::optional<qsizetype> m_selectedAnchor;
    std::optional<Sample> m_newAnchor;
    std::optional<qsizetype> m_draggedAnchor;
    bool m_focusedOnce = false;
};
