// The multi-meter's art: the level meters' pieces in amber, a centred knob for
// the mid/side centre, and the level history's background, as tall as the bars.

#include "CArtFolder.h"
#include "CommonArt.h"
#include "Families.h"
#include "Palette.h"

namespace skinart
{
void DrawVimbrelArt(CArtFolder& folder)
{
    WriteLevelMeterArt(folder, kAmber);
    WriteKnobStates(folder, "knob_centred", kAmber, true);
    folder.Write("history.bmp", HistoryGrid(792, kLevelBarHeight, 8, 60, 6));
}
} // namespace skinart
