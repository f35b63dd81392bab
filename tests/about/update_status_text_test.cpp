/*
 * Checks UpdateStatusText::of, which turns an update client's state into the status line, for each
 * kind of UpdateState in English and in French, and for a missing client. StateClient holds a
 * fixed state and answers every action with a finished future or does nothing, since only state()
 * is read. The fixture sets the language back to English after each test, so French cannot carry
 * into later tests.
 */
#include "data/updates/update_error.h"
#include "data/updates/update_problem_report.h"
#include "data/updates/update_state.h"
#include "pages/about/update_status_text.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

class StateClient final : public UpdateClient
{
public:
    explicit StateClient(UpdateState state)
        : m_state(std::move(state))
    {}
    const UpdateState &state() const override { return m_state; }
    QFuture<std::shared_ptr<const ManualCheckResult>> checkManually() override
    {
        return QtFuture::makeReadyFuture(std::shared_ptr<const ManualCheckResult>());
    }
    QFuture<void> download() override { return QtFuture::makeReadyFuture(); }
    QFuture<void> installAndRestart() override { return QtFuture::makeReadyFuture(); }
    void skipVersion() override {}
    void openFreshInstallDownload() override {}

private:
    UpdateState m_state;
};

class UpdateStatus : public ::testing::Test
{
protected:
    ~UpdateStatus() override { AppLocalizations::setCurrent(QLocale(QStringLiteral("en"))); }
};

TEST_F(UpdateStatus, EveryClientStateReadsAsItsTextInBothLanguages)
{
    // A failure with an arbitrary message and an empty problem report reads as the generic failure
    // text.
    const UpdateState failed = UpdateState::failed(UpdateError::make(QStringLiteral("x")),
                                                   UpdateProblemReport(
                                                       UpdateProblemReport::Contents{}));
    // Both available and freshInstallRequired read as Update available. Failures read as Update
    // failed, except those whose message concerns the feed setting, which get their own text.
    const struct
    {
        UpdateState state;
        QString english;
        QString french;
    } cases[] = {
        {UpdateState::idle(), "Up to date.", "À jour"},
        {UpdateState::checking(), "Checking for update...", "Vérification des mises à jour..."},
        {UpdateState::available("2.0.0", false), "Update available", "Mise à jour disponible"},
        {UpdateState::freshInstallRequired(std::nullopt, false),
         "Update available",
         "Mise à jour disponible"},
        {UpdateState::downloading(1, 2),
         "Downloading update…",
         "Téléchargement de la mise à jour…"},
        {UpdateState::readyToInstall(false), "Update downloaded", "Mise à jour téléchargée"},
        {UpdateState::installing(), "Installing update…", "Installation de la mise à jour…"},
        {failed, "Update failed", "Échec de la mise à jour"},
        // Without a feed there was nothing to check, rather than a failure.
        {UpdateState::failed(UpdateError::make(QStringLiteral("No update feed is configured.")),
                             UpdateProblemReport(UpdateProblemReport::Contents{})),
         "No update feed is configured.",
         "Aucun flux de mises à jour n'est configuré."},
        // A mistyped feed setting is named, not taken for no feed nor reported as a failed update.
        {UpdateState::failed(UpdateError::make(QStringLiteral(
                                 "The update feed address is not valid: it must be an https "
                                 "address.")),
                             UpdateProblemReport(UpdateProblemReport::Contents{})),
         "The configured update feed address is not valid.",
         "L'adresse configurée du flux de mises à jour n'est pas valide."},
        {UpdateState::blockedBySupportPolicy(), "Update required", "Mise à jour requise"},
    };
    // For each case the language is set before asking, so the same state is read in English and
    // then French.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.english.toStdString());
        const StateClient client(c.state);
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        // AppLocalizations::of() is fetched after setCurrent, so the strings come from the
        // language just set.
        EXPECT_EQ(UpdateStatusText::of(&client, AppLocalizations::of()), c.english);
        AppLocalizations::setCurrent(QLocale(QStringLiteral("fr")));
        EXPECT_EQ(UpdateStatusText::of(&client, AppLocalizations::of()), c.french);
    }
}

TEST_F(UpdateStatus, WithoutAClientYetTheUpdaterIsStillChecking)
{
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    // A null client reads as still checking, not as a failure or as up to date.
    EXPECT_EQ(UpdateStatusText::of(nullptr, AppLocalizations::of()),
              QStringLiteral("Checking for update..."));
}

} // namespace
