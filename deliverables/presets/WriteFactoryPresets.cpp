// Writes a deliverable's factory program bank file ("<library> data/Presets/
// factory.presets") from the bank its effect builds when it finds no file:
// "Default", the product's own programs, then the user slots, of which the
// file keeps only the count. Every deliverable's bank thereby comes from its
// product object, never from a hand-kept copy.
//
// Usage: write_factory_presets <library> <output file>
// The library must not find a bank file of its own when it loads.

#include "core/CTextString.h"
#include "core/CXMLArchive.h"
#include "tools/vsthost/CPluginHost.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <library> <output file>\n",
                     argc > 0 ? argv[0] : "write_factory_presets");
        return 2;
    }
    CPluginHost host;
    if (!host.Load(argv[1]))
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], host.Error().c_str());
        return 1;
    }
    const int32_t programs = host.Effect()->numPrograms;
    // The user slots are the trailing programs the effect names "User".
    int32_t presetCount = programs;
    while (presetCount > 0 && host.ProgramName(presetCount - 1) == "User")
        --presetCount;

    // The effect rewrites a program it leaves, and the current one when it hands out the bank, at the end
    // of the bank; walking once through every program leaves them in their own order in the bank.
    for (int32_t program = 1; program < programs; ++program)
        host.Dispatch(effSetProgram, 0, program);

    void* data = nullptr;
    const intptr_t size = host.Dispatch(effGetChunk, 0, 0, &data);
    CXMLArchive bank("Presets");
    if (size <= 0 || !data || !bank.LoadText(static_cast<const char*>(data), static_cast<size_t>(size)))
    {
        std::fprintf(stderr, "%s: the effect gave no readable bank\n", argv[1]);
        return 1;
    }
    for (int32_t program = presetCount; program < programs; ++program)
    {
        CTextString key;
        key.Format("Preset%d", program);
        bank.RemoveKey(key.GetText());
    }
    if (!bank.WriteInt("PresetCount", presetCount) ||
        !bank.WriteInt("UserSlotCount", programs - presetCount) || !bank.SaveFile(argv[2]))
    {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
