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

} // namespace test_support
