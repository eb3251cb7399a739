/*
 * Describes the shipped plug-in libraries as one compile-time table, and finds a row in it by
 * library name. A row starts from defaults and passes through a chain of setters, each returning a
 * changed copy, so the finished table is constant data with no start-up code. DeliverableRecord
 * then turns one row into the record its library exports. The product, edition and profile strings
 * are keys into other tables, so a spelling that matches nothing there stops that library's build
 * at a static_assert. Lookups return pointers into the searched array, or null, and copy nothing.
 */
#pragma once
#include "plugin/vst/SDeliverable.h"
#include "plugin/vst/VstInterface.h"
#include "products/analyzer/LumbraeProduct.h"
#include "products/dynamics/BrenmoorProducts.h"

#include <cstddef>
#include <cstdint>

/** The framework generations a deliverable is built as. */
enum class EGeneration
{
    // The default for a row, and the value the generation switches in DeliverableParts.h end up at
    // after their break. An enumerator added here without its own case in them would therefore get
    // the current editor and profile.
    Current,
    Early2007,
    Older,
};

/**
 * Everything that tells one deliverable from another, as plain data: one row of the table below. Rows are
 * filled by field name through the setters, and the build reads the generation, the skin family and the data
 * files from the rows of this file as they are written (one setter call to a line).
 */
struct SDeliverableRow
{
    /** The library's base name, as the build names the file; its data folder is "<name> data". */
    const char* name = "";
    // Filled in two halves, by Title and by Vendor, and copied whole into the library's record.
    SProductDescription description;
    /** The product and its edition, whose parts the library is made of. */
    const char* product = "";
    // Only meaningful together with the product: "stereo" occurs under several products, so
    // HasProductParts and ProductPartsOf compare both strings before they accept an entry.
    const char* edition = "";
    // Selects the editor factory and the set of profiles that the profile name below is looked up
    // in.
    EGeneration generation = EGeneration::Current;
    /** The name its generation's index gives the profile its effect runs under; none for the current one. */
    const char* profile = "";
    int inputs = 2;
    int outputs = 2;
    // Copied unchanged into the library's record. VST hosts use this number to recognise a plug-in
    // in saved sessions, so each row needs its own, and a shipped one must stay as it is.
    int32_t uniqueId = 0;
    /** The family of shared skin parts under deliverables/skins/ its data folder gets. */
    const char* skinFamily = "";
    /** Whether its data folder ships the model files Model/model.model and Model/shared.model. */
    bool modelFiles = false;

    // Like the other setters this is const and leaves its own object alone; the change exists only
    // in the returned row. A call whose result is dropped has no effect, so setters have to be
    // chained or assigned.
    constexpr SDeliverableRow Name(const char* value) const
    {
        // Working on a copy lets the chain run on temporaries inside a constant expression.
        // Returning it by value means no link of the chain refers to a row that has already gone.
        // Only the pointers are copied, so the strings must outlive the table, as literals do.
        SDeliverableRow row = *this;
        row.name = value;
        return row;
    }
    // Writes only its half of the description, so Title and Vendor can come in either order
    // without undoing each other.
    constexpr SDeliverableRow Title(const char* title, const char* version) const
    {
        SDeliverableRow row = *this;
        row.description.title = title;
        row.description.version = version;
        return row;
    }
    constexpr SDeliverableRow Vendor(const char* vendor, const char* url) const
    {
        SDeliverableRow row = *this;
        row.description.vendor = vendor;
        row.description.url = url;
        return row;
    }
    // Takes both keys in one call because they are matched as a pair. For example, ("plessan",
    // "dual") selects the entry that creates CDualLinearPhaseEQModule, while ("wendrix", "dual")
    // matches no entry and fails the static_assert in VST_EXPORT_TABLE_DELIVERABLE.
    constexpr SDeliverableRow Product(const char* family, const char* variant) const
    {
        SDeliverableRow row = *this;
        row.product = family;
        row.edition = variant;
        return row;
    }
    // Sets generation and profile together, so a profile left from an earlier call cannot survive
    // a change of generation: leaving out the second argument resets it to empty.
    // HasGenerationProfile demands an empty name for Current, and for the other two a name their
    // index knows, such as "November" for Older.
    constexpr SDeliverableRow Generation(EGeneration value, const char* profileOfIt = "") const
    {
        SDeliverableRow row = *this;
        row.generation = value;
        row.profile = profileOfIt;
        return row;
    }
    // The mono rows pass (1, 1) and all the others (2, 2). The counts stay in the row;
    // DeliverableRecord does not copy them.
    constexpr SDeliverableRow Channels(int in, int out) const
    {
        SDeliverableRow row = *this;
        row.inputs = in;
        row.outputs = out;
        return row;
    }
    constexpr SDeliverableRow Identifier(int32_t value) const
    {
        SDeliverableRow row = *this;
        row.uniqueId = value;
        return row;
    }
    // The rows pass a plain literal here, which a build that reads the rows as text can pick up
    // without evaluating any code.
    constexpr SDeliverableRow Skin(const char* family) const
    {
        SDeliverableRow row = *this;
        row.skinFamily = family;
        return row;
    }
    // Besides describing the data folder, this makes DeliverableRecord set the model loader
    // factory; without the call that field keeps its default. In the table below only quadrell_ms
    // asks for it.
    constexpr SDeliverableRow ModelFiles() const
    {
        SDeliverableRow row = *this;
        row.modelFiles = true;
        return row;
    }
};

namespace deliverable_table
{
// Shared by the rows of the Current and Older generations; the Early2007 rows take their credit
// from their product headers instead.
constexpr const char* kVendor = "Torvane Audio";

// Starts a chain from a default row, so whatever a table entry does not set keeps its member
// initializer, for example no model files.
constexpr SDeliverableRow Row(const char* name)
{
    return SDeliverableRow().Name(name);
}
} // namespace deliverable_table

// clang-format off
inline constexpr SDeliverableRow kDeliverableTable[] = {
    deliverable_table::Row("quadrell_ms")
        .Title("Torvane's Mid/Side Quadrell", "3.2")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/")
        .Product("quadrell", "mid/side")
        .Generation(EGeneration::Current)
        .Channels(2, 2)
        .Identifier(VstFourCC('v', 'k', '0', '2'))
        .Skin("quadrell")
        .ModelFiles(),
    deliverable_table::Row("quadrell_dual")
        .Title("Torvane's Stereo Quadrell", "3.2")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/")
        .Product("quadrell", "dual")
        .Generation(EGeneration::Current)
        .Channels(2, 2)
        .Identifier(VstFourCC('3', '4', '2', 'd'))
        .Skin("quadrell"),
    deliverable_table::Row("quadrell_st")
        .Title("Torvane's Quadrell", "3.2")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/")
        .Product("quadrell", "stereo")
        .Generation(EGeneration::Current)
        .Channels(2, 2)
        .Identifier(VstFourCC('2', '0', 'd', '9'))
        .Skin("quadrell"),
    deliverable_table::Row("quadrell_mono")
        .Title("Torvane's Quadrell", "3.2")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/")
        .Product("quadrell", "mono")
        .Generation(EGeneration::Current)
        .Channels(1, 1)
        .Identifier(VstFourCC('9', 'r', 'n', 'e'))
        .Skin("quadrell"),
    deliverable_table::Row("lumbrae_st")
        .Title(kLumbraeTitle, kLumbraeVersion)
        .Vendor(kLumbraeCredit, kLumbraeWebAddress)
        .Product("lumbrae", "stereo")
        .Generation(EGeneration::Early2007, "Analyzer")
        .Channels(2, 2)
        .Identifier(kLumbraeStereoUniqueId)
        .Skin("lumbrae"),
    deliverable_table::Row("lumbrae_mono")
        .Title(kLumbraeTitle, kLumbraeVersion)
        .Vendor(kLumbraeCredit, kLumbraeWebAddress)
        .Product("lumbrae", "mono")
        .Generation(EGeneration::Early2007, "Analyzer")
        .Channels(1, 1)
        .Identifier(kLumbraeMonoUniqueId)
        .Skin("lumbrae"),
    deliverable_table::Row("brenmoor_st")
        .Title(brenmoor::kTitle, brenmoor::kVersion)
        .Vendor(brenmoor::kCredit, brenmoor::kWebAddress)
        .Product("brenmoor", "stereo")
        .Generation(EGeneration::Early2007, "Dynamics")
        .Channels(2, 2)
        .Identifier(brenmoor::kStereoUniqueId)
        .Skin("brenmoor"),
    deliverable_table::Row("brenmoor_mono")
        .Title(brenmoor::kTitle, brenmoor::kVersion)
        .Vendor(brenmoor::kCredit, brenmoor::kWebAddress)
        .Product("brenmoor", "mono")
        .Generation(EGeneration::Early2007, "Dynamics")
        .Channels(1, 1)
        .Identifier(brenmoor::kMonoUniqueId)
        .Skin("brenmoor"),
    deliverable_table::Row("ternvale_ms")
        .Title("Torvane's Mid/Side Ternvale", "2.1")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/ternvale")
        .Product("ternvale", "mid/side")
        .Generation(EGeneration::Older, "November")
        .Channels(2, 2)
        .Identifier(VstFourCC('3', '4', '6', '2'))
        .Skin("ternvale"),
    deliverable_table::Row("ternvale_dual")
        .Title("Torvane's Stereo Ternvale", "2.1")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/ternvale")
        .Product("ternvale", "dual")
        .Generation(EGeneration::Older, "November")
        .Channels(2, 2)
        .Identifier(VstFourCC('6', '2', 'o', 'e'))
        .Skin("ternvale"),
    deliverable_table::Row("ternvale_st")
        .Title("Torvane's Ternvale", "2.1")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/ternvale")
        .Product("ternvale", "stereo")
        .Generation(EGeneration::Older, "November")
        .Channels(2, 2)
        .Identifier(VstFourCC('4', '7', 'z', '2'))
        .Skin("ternvale"),
    deliverable_table::Row("ternvale_mono")
        .Title("Torvane's Ternvale", "2.1")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/ternvale")
        .Product("ternvale", "mono")
        .Generation(EGeneration::Older, "November")
        .Channels(1, 1)
        .Identifier(VstFourCC('8', '1', '1', '6'))
        .Skin("ternvale"),
    deliverable_table::Row("ostrel_st")
        .Title("Torvane Ostrel", "2.4")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/ostrel")
        .Product("ostrel", "stereo")
        .Generation(EGeneration::Older, "December")
        .Channels(2, 2)
        .Identifier(VstFourCC('j', '4', 'c', '1'))
        .Skin("ostrel"),
    deliverable_table::Row("ostrel_mono")
        .Title("Torvane Ostrel", "2.4")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/ostrel")
        .Product("ostrel", "mono")
        .Generation(EGeneration::Older, "December")
        .Channels(1, 1)
        .Identifier(VstFourCC('3', '6', '9', 'x'))
        .Skin("ostrel"),
    deliverable_table::Row("vimbrel_ms")
        .Title("Torvane Mid/Side Vimbrel", "1.0")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/vimbrel")
        .Product("vimbrel", "mid/side")
        .Generation(EGeneration::Older, "December")
        .Channels(2, 2)
        .Identifier(VstFourCC('5', 'd', '9', '9'))
        .Skin("vimbrel"),
    deliverable_table::Row("plessan_ms")
        .Title("Torvane's Mid/Side Plessan", "3.0")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/plessan")
        .Product("plessan", "mid/side")
        .Generation(EGeneration::Older, "November")
        .Channels(2, 2)
        .Identifier(VstFourCC('6', '1', '3', '7'))
        .Skin("plessan"),
    deliverable_table::Row("plessan_dual")
        .Title("Torvane's Stereo Plessan", "3.0")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/plessan")
        .Product("plessan", "dual")
        .Generation(EGeneration::Older, "November")
        .Channels(2, 2)
        .Identifier(VstFourCC('4', '5', 'g', '7'))
        .Skin("plessan"),
    deliverable_table::Row("plessan_st")
        .Title("Torvane's Plessan", "3.0")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/plessan")
        .Product("plessan", "stereo")
        .Generation(EGeneration::Older, "November")
        .Channels(2, 2)
        .Identifier(VstFourCC('1', '8', '2', '2'))
        .Skin("plessan"),
    deliverable_table::Row("plessan_mono")
        .Title("Torvane's Plessan", "3.0")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/plessan")
        .Product("plessan", "mono")
        .Generation(EGeneration::Older, "November")
        .Channels(1, 1)
        .Identifier(VstFourCC('1', '5', 'd', '9'))
        .Skin("plessan"),
    deliverable_table::Row("wendrix")
        .Title("Wendrix", "2.2")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/wendrix")
        .Product("wendrix", "stereo")
        .Generation(EGeneration::Older, "November")
        .Channels(2, 2)
        .Identifier(VstFourCC('7', 'w', '2', '3'))
        .Skin("wendrix"),
    deliverable_table::Row("corvask_16")
        .Title("Corvask 16", "1.0")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/corvask")
        .Product("corvask", "16")
        .Generation(EGeneration::Older, "December")
        .Channels(2, 2)
        .Identifier(VstFourCC('8', '7', '4', 'j'))
        .Skin("corvask"),
    deliverable_table::Row("corvask_32")
        .Title("Corvask 32", "1.0")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/corvask")
        .Product("corvask", "32")
        .Generation(EGeneration::Older, "December")
        .Channels(2, 2)
        .Identifier(VstFourCC('l', '3', '7', '9'))
        .Skin("corvask"),
    deliverable_table::Row("corvask_64")
        .Title("Corvask 64", "1.0")
        .Vendor(deliverable_table::kVendor, "https://torvane.audio/corvask")
        .Product("corvask", "64")
        .Generation(EGeneration::Older, "December")
        .Channels(2, 2)
        .Identifier(VstFourCC('4', '6', '6', '9'))
        .Skin("corvask"),
};
// clang-format on

/** The row of the deliverable named `name` in `rows`, or null. */
template <size_t Count>
constexpr const SDeliverableRow* FindDeliverableRow(const char* name, const SDeliverableRow (&rows)[Count])
{
    // Scans in table order and returns the first match, so a second row with the same name would
    // never be found. The array is taken by reference, which lets Count be deduced and the loop
    // know its end.
    for (const SDeliverableRow& row : rows)
    {
        if (SameLibraryName(row.name, name))
        {
            // The loop variable has to be a reference: this address then points into the caller's
            // array and stays valid as long as that array does. With a copy it would dangle on
            // return.
            return &row;
        }
    }
    // An unknown name ends here, so callers must test the result before they dereference it.
    return nullptr;
}

/** The row of the shipped deliverable named `name`, or null. */
constexpr const SDeliverableRow* FindDeliverableRow(const char* name)
{
    // Picks the two-argument template above. The table has static storage, so the returned pointer
    // holds for the whole run of the program.
    return FindDeliverableRow(name, kDeliverableTable);
}

/** Whether a deliverable's program bank lives only in memory (its data folder then has no preset file). */
constexpr bool BankLivesInMemory(const SDeliverableRow& row)
{
    // True for Early2007 and Older alike, so lumbrae_st gives true and quadrell_ms false. A
    // generation added later would also count as in-memory unless this test changes.
    return row.generation != EGeneration::Current;
}
