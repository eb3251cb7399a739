// Writes a deliverable's factory program bank file ("<library> data/Presets/
// factory.presets") from the bank its effect builds when it finds no file:
// "Default", the product's own programs, then the user slots, of which the
// file keeps only the count. Every deliverable's bank thereby comes from its
// product object, never from a hand-kept copy.
//
// Usage: write_factory_presets <deliverable> <library> <output file>
// The library must not find a bank file of its own when it loads. A deliverable whose bank the table says
// lives only in memory gets no file; the folder of the file is made as needed.

#include "core/CTextString.h"
#include "core/CXMLArchive.h"
#include "deliverables/table/DeliverableTable.h"
#include "tools/vsthost/CPluginHost.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

// A build may make deliverables of a table of its own (a test's).
#ifdef DELIVERABLE_TABLE_HEADER
#include DELIVERABLE_TABLE_HEADER
#else
#define DELIVERABLE_TABLE kDeliverableTable
#endif

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s <deliverable> <library> <output file>\n",
                     argc > 0 ? argv[0] : "write_factory_presets");
        return 2;
    }
    const SDeliverableRow* row = FindDeliverableRow(argv[1], DELIVERABLE_TABLE);
    if (!row)
    {
        std::fprintf(stderr, "%s: no row in the table of deliverables\n", argv[1]);
        return 1;
    }
    if (BankLivesInMemory(*row))
    {
        return 0;
    }
    const char* library = argv[2];
    const char* output = argv[3];
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(output).parent_path(), error);
    if (error)
    {
        std::fprintf(stderr, "%s: %s\n", output, error.message().c_str());
        return 1;
    }
    CPluginHost host;
    if (!host.Load(library))
    {
        std::fprintf(stderr, "%s: %s\n", library, host.Error().c_str());
        return 1;
    }
    const int32_t programs = host.Effect()->numPrograms;
    // The user slots are the trailing programs the effect names "User".
    int32_t presetCount = programs;
    while (presetCount > 0 && host.ProgramName(presetCount - 1) == "User")
    {
        --presetCount;
    }

    // The effect rewrites a program it leaves, and the current one when it hands out the bank, at the end
    // of the bank; walking once through every program leaves them in their own order in the bank.
    for (int32_t program = 1; program < programs; ++program)
    {
        host.Dispatch(effSetProgram, 0, program);
    }

    void* data = nullptr;
    const intptr_t size = host.Dispatch(effGetChunk, 0, 0, &data);
    CXMLArchive bank("Presets");
    if (size <= 0 || !data || !bank.LoadText(static_cast<const char*>(data), static_cast<size_t>(size)))
    {
        std::fprintf(stderr, "%s: the effect gave no readable bank\n", library);
        return 1;
    }
    for (int32_t program = presetCount; program < programs; ++program)
    {
        CTextString key;
        key.Format("Preset%d", program);
        bank.RemoveKey(key.GetText());
    }
    if (!bank.WriteInt("PresetCount", presetCount) ||
        !bank.WriteInt("UserSlotCount", programs - presetCount) || !bank.SaveFile(output))
    {
        std::fprintf(stderr, "%s: cannot write\n", output);
        return 1;
    }
    return 0;
}
