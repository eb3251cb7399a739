// Tests may include subclasses and the test driver.
#include "gui/window/Base.h"
#include "gui/window/Far.h"
#include "platform/headless/driver/Driver.h"
