#pragma once

#include "quor/api/fixture.h"
#include "quor/api/scene.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class AppIconButton;
class ElidedLabel;
class PreviewFixture;
class QVBoxLayout;

// Every fixture of the scene as one row with its name: a live preview of the mix the scene gives
// it, in the scene's colour scheme, which chooses that fixture when tapped; or, for a fixture
// without a mix, an offer to load one. A row keeps its live preview while its fixture keeps a
// mix, so that an edit of the scene updates the previews instead of restarting them.
class ScenePreview final : public QWidget
{
    Q_OBJECT

public:
    using OnFixture = std::function<void(const QString &fixtureId)>;

    static constexpr int rowHeight = 80;
    static constexpr int rowPadding = 10;
    static constexpr int loadGap = 8;
    static constexpr QRgb loadHoverColor = 0x28FFFFFF;

    struct Row
    {
        QString fixtureId;
        QWidget *box;
        ElidedLabel *name;
        // Null without a mix.
        PreviewFixture *preview;
        // Null with a mix.
        AppIconButton *loadButton;
    };

    ScenePreview(OnFixture onSelectFixture, OnFixture onLoadEffectMix, QWidget *parent = nullptr);
    ~ScenePreview() override;

    // The editor's working copy and its fixtures in display order.
    void setValues(const Scene &scene, const QList<Fixture> &fixtures);

    const QList<Row> &rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Row buildRow(const Fixture &fixture, bool withMix);

    OnFixture m_onSelectFixture;
    OnFixture m_onLoadEffectMix;
    QList<Row> m_rows;
    QVBoxLayout *m_column;
};
