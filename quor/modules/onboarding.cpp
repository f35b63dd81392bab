/*
 * Keeps whether onboarding was dismissed, and its current stage, in the store's onboarding
 * section.
 */
#include "engine_ops.h"
#include "modules/json_fields.h"
#include "state/readable_sections.h"
#include "state/store.h"

namespace quor::engine::onboarding {

namespace {

const QString section = QStringLiteral("onboarding");
const QString dismissedKey = QStringLiteral("dismissed");
const QString stageKey = QStringLiteral("stage");

[[maybe_unused]] const bool sectionChecked
    = state::registerSectionCheck(section, [](state::SectionReading &stored) {
          stored.keepReadableMember(dismissedKey, [](const JsonFields &fields, const QString &key) {
              fields.boolean(key);
          });
          stored.keepReadableMember(stageKey, [](const JsonFields &fields, const QString &key) {
              fields.optionalText(key);
          });
      });

} // namespace

OnboardingState readOnboardingState()
{
    const QJsonObject stored = state::store().section(section);
    OnboardingState state{};
    // A missing or non-boolean dismissed reads as false, and a stage that is not text reads as
    // none.
    state.dismissed = stored.value(dismissedKey).toBool(false);
    if (const QJsonValue stage = stored.value(stageKey); stage.isString())
        state.stage = stage.toString().toStdString();
    return state;
}

void writeOnboardingState(OnboardingState state)
{
    QJsonObject stored{{dismissedKey, state.dismissed}};
    // With no stage, the member is left out, so the next read gives none.
    if (state.stage)
        stored.insert(stageKey, QString::fromStdString(*state.stage));
    state::store().setSection(section, stored);
}

} // namespace quor::engine::onboarding
