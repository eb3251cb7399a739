// A deliverable that links the test driver.
#include "gui/widgets/Knob.h"
#include "platform/headless/driver/Driver.h"
