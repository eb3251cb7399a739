#pragma once

#include "core/IReadable.h"
#include "core/IWritable.h"

/** An object that both writes and reads itself. */
class ISerializable : public virtual IWritable, public virtual IReadable
{
};
