// Test support that drives the headless display for the tests that use it.
#include "platform/headless/driver/Driver.h"
