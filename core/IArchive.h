#pragma once

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"

/** An archive that can be both written and read. */
class IArchive : public virtual IInputArchive, public virtual IOutputArchive
{
};
