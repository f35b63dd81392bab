/*
 * Creates the fixed-width strip only on the first resize, once the width is known, and afterwards
 * hands it each new width and content; content set before then is only stored.
 */
#include "widgets/preview_fixture.h"

PreviewFixture::PreviewFixture(const PreviewContent &content,
                               PreviewFixtureFixed::OnError onError,
                               QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_onError(std::move(onError))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PreviewFixture::setContent(const PreviewContent &content)
{
    m_content = content;
    if (m_strip)
        m_strip->setContent(content, width());
}

QSize PreviewFixture::sizeHint() const
{
    return {PreviewFixtureFixed::lightPitch * 2, PreviewFixtureFixed::stripHeight};
}

void PreviewFixture::resizeEvent(QResizeEvent *)
{
    if (m_strip) {
        m_strip->setContent(m_content, width());
    } else {
        m_strip = new PreviewFixtureFixed(m_content, width(), m_onError, this);
        m_strip->show();
    }
    // Centres the strip vertically, because the strip keeps its own fixed height.
    m_strip->move(0, (height() - m_strip->height()) / 2);
}
