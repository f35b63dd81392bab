/*
 * Builds the About tab as a stack inside a floating pane. The version page sits at the bottom, and
 * each request for acknowledgments pushes a new notices page. That page removes and deletes itself
 * when its back signal fires, which uncovers the version page again.
 */
#include "pages/about/about.h"

#include "pages/about/licenses.h"
#include "pages/about/version_information.h"
#include "widgets/floating_container.h"

#include <QStackedLayout>
#include <QVBoxLayout>

About::About(QWidget *parent)
    : QWidget(parent)
{
    // The tab's own navigator, in a floating pane.
    auto *navigator = new QWidget;
    m_pages = new QStackedLayout(navigator);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FloatingContainer(navigator));

    auto *version = new VersionInformation;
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
    auto *licenses = new Licenses;
    connect(licenses, &Licenses::backRequested, this, [this, licenses] {
        m_pages->removeWidget(licenses);
        licenses->deleteLater();
    });
    // addWidget returns the new page's index, so the notices page is shown at once.
    m_pages->setCurrentIndex(m_pages->addWidget(licenses));
}
