#pragma once
// The toolkit builds on the drawing core.
#include "gui/draw/Pen.h"
#include "gui/window/Base.h"

class Derived : public Base
{
};
