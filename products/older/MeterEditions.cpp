/*
 * Builds the meter products from the combined peak and RMS module, alone or inside channel
 * wrappers, and registers the copier for their curve history.
 */
#include "products/older/MeterEditions.h"

#include "params/FunctionValueCopy.h"
#include "plugin/dsp/TMidSideModule.h"
#include "plugin/dsp/TStereoPairModule.h"
#include "products/older/CLevelHistory.h"
#include "products/older/CVUMeterModule.h"

bool RegisterMeterClasses()
{
    return RegisterFunctionValueCopier(CLevelHistory::CLASS_ID, &CLevelMeterModule::CopyHistory);
}

IDSPModule* CreateDigitalPeakMeterMono()
{
    return new CVUMeterModule();
}

IDSPModule* CreateDigitalPeakMeterStereo()
{
    auto* pair = new TStereoPairModule<CVUMeterModule>();
    pair->SetChannelViews(TStereoPairModule<CVUMeterModule>::WholeListsLeft);
    return pair;
}

IDSPModule* CreateMidSideMultiMeter()
{
    // The mid/side wrapper holds the stereo pair as its inner module, so the channel views are set
    // on that pair and not on the wrapper.
    auto* product = new TMidSideModule<TStereoPairModule<CVUMeterModule>>();
    product->GetInner().SetChannelViews(TStereoPairModule<CVUMeterModule>::WholeListsLeft);
    return product;
}
