#include "platform/window_appearance.h"

namespace {

// Linux window managers draw the title bar themselves and offer none of these settings.
class RecordedWindowAppearance final : public WindowAppearance
{
public:
    void apply(const WindowAppearanceSettings &settings) override { m_applied = settings; }
    std::optional<WindowAppearanceSettings> applied() const override { return m_applied; }

private:
    std::optional<WindowAppearanceSettings> m_applied;
};

} // namespace

std::unique_ptr<WindowAppearance> WindowAppearance::createSystemAppearance()
{
    return std::make_unique<RecordedWindowAppearance>();
}
