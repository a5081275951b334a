/*
 * Folds one event's changes into the given flags and returns the resulting set; whether a flag is
 * on screen comes from its chain of parents.
 */
#include "support/WizardRules.h"

namespace test_support {

wizard::WizardFlags ApplyEvent(const wizard::WizardFlags& flags, const wizard::WizardEvent& event)
{
    return wizard::ApplyChanges(flags, wizard::WizardChanges(event));
}

wizard::WizardFlags InitialFlags()
{
    return ApplyEvent(wizard::DesignFlags(), { wizard::WizardEventKind::Load });
}

bool IsOnScreen(const wizard::WizardFlags& flags, wizard::WizardFlag flag)
{
    // Starts at the flag itself and stops at the first hidden one.
    for (std::optional<wizard::WizardFlag> f = flag; f; f = wizard::WizardFlagParent(*f)) {
        if (!flags.isShown(*f))
            return false;
    }
    return true;
}

QString WizardFlagName(wizard::WizardFlag flag)
{
    return QLatin1String(wizard::design::ControlOf(flag).name);
}

} // namespace test_support
