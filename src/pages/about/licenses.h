#pragma once

#include "data/license_data.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppProgressRing;

class QScrollArea;
class QVBoxLayout;

// The open-source notices: the packages on the left, the notices of the selected one beside
// them, and "Back" below. The notices are collected anew each time the page is created.
class Licenses final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int packageListWidth = 300;
    static constexpr int indentStep = 16;

    explicit Licenses(QWidget *parent = nullptr);

    // Null until collected, and when collecting failed.
    const LicenseData *data() const { return m_data ? &*m_data : nullptr; }
    std::optional<qsizetype> selectedPackageIndex() const { return m_selectedPackageIndex; }
    void selectPackage(qsizetype index);
    // The widget showing the selected package's notices; null while none is selected.
    QWidget *noticesView() const { return m_noticesView; }
    // The line saying why the notices could not be collected; null unless they could not.
    QLabel *errorLine() const { return m_errorLine; }

signals:
    void backRequested();

private:
    void collect();
    void showPackages();
    void showNotices();

    std::optional<LicenseData> m_data;
    std::optional<qsizetype> m_selectedPackageIndex;
    QVBoxLayout *m_body = nullptr;
    QPointer<AppProgressRing> m_progressRing;
    QPointer<QLabel> m_errorLine;
    QWidget *m_packageList = nullptr;
    QScrollArea *m_noticesArea = nullptr;
    QPointer<QWidget> m_noticesView;
};
