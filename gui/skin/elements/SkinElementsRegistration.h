#pragma once

#include "lang/TElementTable.h"

class CSkinBuilder;

/** Adds every element of the SKIN language to the table, one line each, in registration order. */
void RegisterSkinElements(TElementTable<CSkinBuilder>& table);
