#pragma once

#include "lang/TElementTable.h"

class CModelBuilder;

/** Adds every element of the MODEL language to the table, one line each, in registration order. */
void RegisterModelElements(TElementTable<CModelBuilder>& table);
