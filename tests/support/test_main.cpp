#include "l10n/app_localizations.h"
#include "quor/quor_lib.h"
#include "support/engine.h"
#include "theme/app_palette.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// A test that switches the language would otherwise leave the tests after it in that language.
class LanguageRestorer final : public ::testing::EmptyTestEventListener
{
public:
    LanguageRestorer()
        : m_language(AppLocalizations::of().localeName())
    {}

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (AppLocalizations::of().localeName() != m_language)
            AppLocalizations::setCurrent(QLocale(m_language));
    }

private:
    QString m_language;
};

} // namespace

// Every test executable runs with a QApplication so that widgets, timers and queued engine
// replies behave as in the application.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyAppPalette();
    // The stand-in engine is built beside the test executables.
    if (qEnvironmentVariableIsEmpty("QBR_LUMO_LOAD_EXTERNAL_LIBRARY_NATIVE_LIB_DIR"))
        qputenv("QBR_LUMO_LOAD_EXTERNAL_LIBRARY_NATIVE_LIB_DIR", QApplication::applicationDirPath().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LanguageRestorer);
    const int result = RUN_ALL_TESTS();
    // A page that went while an engine call was on its way leaves a task waiting for the reply;
    // letting every reply arrive ends those tasks before the leak check at exit.
    if (QuorLib::instance().isInitialized()) {
        test::EngineControls::get().reset();
        test::awaitPostedReplies();
    }
    return result;
}
