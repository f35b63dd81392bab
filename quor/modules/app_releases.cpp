/*
 * Tracks whether the user has acknowledged the built-in release. The version and notes are
 * constants; the acknowledged version lives in the "releases" section of the state store.
 * isNewRelease compares the stored value with the constant, and acknowledgeRelease stores the
 * constant. A release therefore reads as new again only after the constant changes.
 */
#include "engine_ops.h"
#include "modules/json_fields.h"
#include "state/readable_sections.h"
#include "state/store.h"

#include <string_view>

namespace quor::engine::app_releases {

namespace {

constexpr std::string_view releaseVersion = "1.0.0";
constexpr std::string_view releaseNotes = "## Kelvora 1.0.0\n"
                                          "\n"
                                          "- Lights that follow the music: effects react to the "
                                          "beat and loudness of any audio input.\n"
                                          "- Scenes to switch between looks in one click.\n"
                                          "- Fixture setup with device health at a glance.\n";

const QString section = QStringLiteral("releases");
const QString acknowledgedKey = QStringLiteral("acknowledgedVersion");

// Registration runs during static initialization; the bool exists only to run it. The check reads
// the acknowledged member as text.
[[maybe_unused]] const bool sectionChecked
    = state::registerSectionCheck(section, [](state::SectionReading &stored) {
          stored.keepReadableMember(
              acknowledgedKey,
              [](const JsonFields &fields, const QString &key) { fields.text(key); });
      });

} // namespace

bool isNewRelease()
{
    const QJsonObject stored = state::store().section(section);
    // A missing key or a non-string value reads as an empty string, so the release counts as new.
    // A stored "0.9.0" also differs from "1.0.0" and gives true.
    return stored.value(acknowledgedKey).toString().toStdString() != releaseVersion;
}

std::string getLatestReleaseVersion()
{
    return std::string(releaseVersion);
}

std::string getNewReleaseNotes()
{
    return std::string(releaseNotes);
}

void acknowledgeRelease()
{
    // setSection replaces the whole section with this single member.
    state::store().setSection(section,
                              {{acknowledgedKey,
                                QString::fromUtf8(releaseVersion.data(), releaseVersion.size())}});
}

} // namespace quor::engine::app_releases
