/*
 * Supplies the empty root class from which the window classes descend.
 */
#pragma once
#include "gui/types/Types.h"

class Base
{
};
