#include "pages/about/about.h"

#include "pages/about/licenses.h"
#include "pages/about/version_information.h"

#include <QStackedLayout>

About::About(QWidget *parent)
    : QWidget(parent)
    , m_pages(new QStackedLayout(this))
{
    auto *version = new VersionInformation(this);
    connect(version, &VersionInformation::acknowledgmentsRequested, this, &About::openLicenses);
    m_pages->addWidget(version);
}

QWidget *About::currentPage() const
{
    return m_pages->currentWidget();
}

void About::openLicenses()
{
    // Pushed and popped without a transition.
    auto *licenses = new Licenses(this);
    connect(licenses, &Licenses::backRequested, this, [this, licenses] {
        m_pages->removeWidget(licenses);
        licenses->deleteLater();
    });
    m_pages->setCurrentIndex(m_pages->addWidget(licenses));
}
