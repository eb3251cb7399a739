/*
 * Adds a class two levels below Base, inheriting virtually from Derived.
 */
#pragma once
#include "gui/window/Derived.h"

class Far : public virtual Derived
{
};
