#pragma once

// The wizard's state table applied without a window, as the window applies
// it: the oracle of the tests that walk it and of those that compare the
// window with it.

#include "ui/main/WizardState.h"

namespace test_support {

// The flags once the event's changes are made.
wizard::WizardFlags ApplyEvent(const wizard::WizardFlags& flags, const wizard::WizardEvent& event);

// The flags after the load step.
wizard::WizardFlags InitialFlags();

} // namespace test_support
