// The peak meter's art: the level meters' knobs, switches, reset buttons,
// clip light, bars and ticks, and the background of the level history, as
// tall as the bars so that its lines meet their scale.

#include "CArtFolder.h"
#include "CommonArt.h"
#include "Families.h"
#include "Palette.h"

namespace skinart
{
void DrawOstrelArt(CArtFolder& folder)
{
    WriteLevelMeterArt(folder, kCyan);
    // As wide as the stereo and the mono edition's layouts leave beside their bars.
    folder.Write("history_st.bmp", HistoryGrid(706, kLevelBarHeight, 8, 60, 6));
    folder.Write("history_mono.bmp", HistoryGrid(780, kLevelBarHeight, 8, 60, 6));
}
} // namespace skinart
