#pragma once

#include "pages/devices/add_fixtures_dialog_state.h"
#include "pages/devices/discovered_devices.h"
#include "quor/stream.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class AppButton;
class AppCheckbox;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class WrappedText;

// Finds the devices on the network for five seconds, lists those not paired yet with a tick
// each, and pairs and stores the ticked ones one after the other, from the end of the list.
// A failed pairing stops the sequence until the user retries the device, skips it or cancels.
// Closing the dialog stops the discovery; nothing reported afterwards reaches it.
class AddFixtureDevicesDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds discoveryDuration{5000};

    explicit AddFixtureDevicesDialog(std::function<void()> onFinished, QWidget *parent = nullptr);
    ~AddFixtureDevicesDialog() override;

    AddFixturesDialogState state() const { return m_state; }
    const DiscoveredDevices &devices() const { return m_devices; }
    // The rows of the new devices, in list order.
    QList<AppCheckbox *> shownRows() const;
    // The text of the adding, error or finished stage.
    QString stageText() const;
    int added() const { return m_added; }
    bool isDiscovering() const;

    AppButton *addButton() const { return m_addButton; }
    AppButton *skipButton() const { return m_skipButton; }
    AppButton *continueButton() const { return m_continueButton; }
    AppButton *finishButton() const { return m_finishButton; }

protected:
    // The dialog's panel hides as it closes, however it closes.
    void hideEvent(QHideEvent *event) override;

private:
    struct Row
    {
        AppCheckbox *checkbox;
        DiscoveredDevices::Item item;
    };

    QCoro::Task<> refreshDevices();
    void startFixtureDiscovery();
    void stopFixtureDiscovery();
    void endDiscovery();
    void takeReport(const FixtureResult &result);
    void updateButtonState();
    void buildFixtureList();
    void syncRow(const DiscoveredDevices::Item &item);
    void setTicked(const QString &id, bool ticked);
    void startAddingFixtures();
    QCoro::Task<> addFixtureDevices();
    void failed(const DiscoveredDevices::Item &item, const QString &text);
    void retryAddingFixture();
    void skipAddingFixture();
    void setState(AddFixturesDialogState state);
    void showProgress();
    void close();
    void finish();
    QWidget *buildSelectFixtures();
    QWidget *buildStageText(WrappedText *&text);
    QWidget *buildControls(const QList<QWidget *> &buttons);

    std::function<void()> m_onFinished;
    DiscoveredDevices m_devices;
    std::optional<quor::StreamSubscription> m_discoverySubscription;
    QTimer *m_discoveryTimer;
    bool m_closed = false;
    bool m_addEnabled = false;
    AddFixturesDialogState m_state = AddFixturesDialogState::selectFixtures;
    QList<DiscoveredDevices::Item> m_queue;
    DiscoveredDevices::Item m_failedItem;
    QString m_errorText;
    int m_total = 0;
    int m_added = 0;

    QHash<QString, Row> m_rows;
    QVBoxLayout *m_list;
    QStackedWidget *m_content;
    QStackedWidget *m_controls;
    WrappedText *m_progressText;
    WrappedText *m_errorLabel;
    WrappedText *m_finishedText;
    AppButton *m_addButton;
    AppButton *m_skipButton;
    AppButton *m_continueButton;
    AppButton *m_finishButton;
};

// Opens the dialog at exactly `width` by `height` and returns at once; `onFinished` runs when the
// user presses Finish.
void showAddFixtureDevicesDialog(QWidget *context,
                                 std::function<void()> onFinished,
                                 double height,
                                 double width);
