#pragma once

// The wizard's state table applied without a window, as the window applies
// it: the oracle of the tests that walk it and of those that compare the
// window with it.

#include "ui/main/WizardState.h"

#include <QString>

namespace test_support {

// The flags once the event's changes are made.
wizard::WizardFlags ApplyEvent(const wizard::WizardFlags& flags, const wizard::WizardEvent& event);

// The flags after the load step.
wizard::WizardFlags InitialFlags();

// Shown, and so is every frame around it.
bool IsOnScreen(const wizard::WizardFlags& flags, wizard::WizardFlag flag);

// The objectName of the control behind a flag.
QString WizardFlagName(wizard::WizardFlag flag);

} // namespace test_support
