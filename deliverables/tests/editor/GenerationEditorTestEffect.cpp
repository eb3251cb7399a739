// A small stereo effect of an earlier generation with that generation's
// editor, built once per generation (the build names the profile and the
// editor) on the headless window layer with its test driver exported: the
// tests host it as a host would. Its output "Level" follows the input's
// peak, so the audio thread moves what the editor shows.

#include "generations/early2007/Early2007Profiles.h"
#include "generations/early2007/gui/CPluginEditor.h"
#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "plugin/vst/CDeliverableLibrary.h"
#include "testing/CTestProduct.h"

#include <new>

namespace
{
IDSPModule* CreateProduct()
{
    auto* product = new (std::nothrow) CTestProduct(2, 2, 9);
    if (product != nullptr)
        product->levelFollowsInput = true;
    return product;
}

constexpr SDeliverable kGenerationEditorTestEffect{
    PROJECT_DELIVERABLE_NAME,
    VstFourCC('g', 'e', 'd', 't'),
    20.0,
    {"Generation Editor Test", "1.0", "Torvane Audio", "https://torvane.audio/"},
    &CreateProduct,
    &TEST_EDITOR::CreatePluginGUI,
    nullptr,
    &TEST_PROFILE,
};
} // namespace

VST_EXPORT_DELIVERABLE(kGenerationEditorTestEffect)
