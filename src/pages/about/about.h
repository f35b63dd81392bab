#pragma once

#include <QWidget>

class QStackedLayout;

// The About tab: a floating pane holding the version page, with the notices page opened over it
// on the tab's own small navigator, so "Back" returns without touching the application's
// navigation.
class About final : public QWidget
{
    Q_OBJECT

public:
    explicit About(QWidget *parent = nullptr);

    // The page on top: the version page, or the notices page while it is open.
    QWidget *currentPage() const;

private:
    void openLicenses();

    QStackedLayout *m_pages = nullptr;
};
