#pragma once

#include "widgets/preview_fixture_fixed.h"

#include <QPointer>
#include <QWidget>

// A live preview strip as wide as the space it is given: the strip inside follows the width,
// centred, with a light every 20 pixels. The strip, and with it the engine preview, is made
// once the width is known.
class PreviewFixture final : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewFixture(const PreviewContent &content,
                            PreviewFixtureFixed::OnError onError = {},
                            QWidget *parent = nullptr);

    void setContent(const PreviewContent &content);
    // Null until the first layout.
    PreviewFixtureFixed *strip() const { return m_strip; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    PreviewContent m_content;
    PreviewFixtureFixed::OnError m_onError;
    PreviewFixtureFixed *m_strip = nullptr;
};
