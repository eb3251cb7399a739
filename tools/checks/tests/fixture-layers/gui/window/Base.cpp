#include "gui/window/Base.h"
// The base makes objects of a class two levels below it.
#include "gui/window/Far.h"
