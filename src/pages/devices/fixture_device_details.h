#pragma once

#include "quor/api/fixture_device.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QWidget>

#include <chrono>

class AppButton;
class AppKnob;
class DeferredReport;
class FixtureDeviceFactValue;
class QScrollArea;
class QVBoxLayout;
class WrappedText;

// The details of one paired device: its facts, its maximum brightness on a knob that is saved
// once the knob has rested for 500 ms, a button that reads the device's configuration again,
// and its health warnings, which scroll in the height the cards leave.
//
// A brightness still waiting when the pane is given another device, or goes away, is saved at
// once to the device it was set on. While a brightness is waiting or being saved, a newer record
// of the same device keeps the knob's value: the edit is not undone by a list read that crossed
// it.
class FixtureDeviceDetails final : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds saveDelay{500};
    static constexpr int maxWidth = 500;
    static constexpr int labelWidth = 80;
    static constexpr int knobBoxWidth = 30;
    static constexpr int warningIconSize = 20;

    explicit FixtureDeviceDetails(const FixtureDevice &device, QWidget *parent = nullptr);
    ~FixtureDeviceDetails() override;

    const FixtureDevice &device() const { return m_device; }
    // Takes a newer record of the device or another device; an equal record changes nothing.
    void setDevice(const FixtureDevice &device);

    double maxBrightness() const { return m_maxBrightness; }
    AppKnob *maxBrightnessKnob() const { return m_knob; }
    AppButton *refreshButton() const { return m_refreshButton; }
    // The texts of the warning rows, in order.
    QStringList shownWarnings() const;
    const QList<WrappedText *> &warningTexts() const { return m_warningTexts; }
    QScrollArea *warningsArea() const { return m_warningsArea; }
    // The facts' values: model, lights, frame rate and IP address.
    QStringList shownFacts() const;

    // The knob's text for a brightness: whole percent, halves rounded up.
    static QString brightnessText(double value);

signals:
    // A brightness reached the engine; the device's stored record has changed.
    void maxBrightnessSaved(const QString &deviceId);

private:
    void takeDevice(const FixtureDevice &device);
    void showStoredBrightness();
    void setMaxBrightness(double value);
    void saveMaxBrightness();
    QCoro::Task<> storeMaxBrightness(FixtureDevice device, double value);
    QCoro::Task<> refreshDeviceConfig();
    bool keepsEditedBrightness(const FixtureDevice &device) const;
    QWidget *buildDeviceDetails();
    QWidget *buildSettings();
    QWidget *buildWarningsArea();
    void buildHealthWarnings();
    void showFacts();

    FixtureDevice m_device;
    double m_maxBrightness;
    DeferredReport *m_saveTimer;
    // Saves sent and not answered yet, by device id.
    QHash<QString, int> m_savesInFlight;

    QList<FixtureDeviceFactValue *> m_factValues;
    AppButton *m_refreshButton;
    AppKnob *m_knob;
    QScrollArea *m_warningsArea;
    QVBoxLayout *m_warnings;
    QList<WrappedText *> m_warningTexts;
};
