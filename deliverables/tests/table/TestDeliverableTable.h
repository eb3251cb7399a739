#pragma once
// A deliverable that is never shipped, made by the build from this one row as it makes the shipped ones from
// theirs: the stereo parametric equalizer under a name, a title and an identifier of its own.

#include "deliverables/table/DeliverableTable.h"

// clang-format off
inline constexpr SDeliverableRow kTestDeliverableTable[] = {
    deliverable_table::Row("table_row_test")
        .Title("Table Row Test", "0.1")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/")
        .Product("quadrell", "stereo")
        .Generation(EGeneration::Current)
        .Channels(2, 2)
        .Identifier(VstFourCC('t', 'r', 'o', 'w'))
        .Skin("quadrell"),
};
// clang-format on
