/*
 * Feeds random XML skins to two skin languages and passes when the run gets through them and at
 * least one builds. One seeded generator drives everything: Document starts a text, Children and
 * Element call each other to nest tags, and Attributes fills each tag from the value table. The
 * disk files that the texts can include or show as images are written once, before the loop. The
 * generator's state runs on from one document to the next, so a failing document is reached again
 * only by repeating the run from the same seed.
 */
#include "generations/early2007/gui/Early2007SkinLanguage.h"
#include "generations/older/gui/OlderSkinLanguage.h"

#include "gui/skin/testing/SkinLanguageTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// Random skins in the older and early-2007 languages, made from their
// element names, directives, model objects and hostile attribute values,
// nested and cut at random, over files that include themselves, each other
// and files outside the skin's folder. The run is deterministic and bounded;
// SKIN_READER_FUZZ_ITERATIONS and SKIN_READER_FUZZ_SEED search longer or
// elsewhere.

namespace
{
// Text that is not a number reads as 0, as strtoul does, and does not give the fallback. Zero
// iterations would then fail the final expectation, since nothing gets built.
unsigned long FuzzSetting(const char* name, unsigned long fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr ? std::strtoul(text, nullptr, 10) : fallback;
}

// Names are drawn by position, so adding, removing or reordering one changes the documents that a
// given seed produces. BOX and T are the names that b.xml defines. The lower-case "skin" differs
// from "SKIN" because XML names are case-sensitive.
const std::vector<std::string> kTags = {"SKIN",
                                        "INCLUDE",
                                        "DEFINE",
                                        "UNDEFINE",
                                        "TEMPLATE",
                                        "VARIABLE",
                                        "LOAD_FONT",
                                        "COLUMN",
                                        "ROW",
                                        "LAYER_STACK",
                                        "CELL",
                                        "TABLE",
                                        "TABLE_ROW",
                                        "TEXT",
                                        "TOOLTIP",
                                        "IMAGE",
                                        "IMAGE_GROUP_BOX",
                                        "IMAGE_ACTIVATE_BUTTON",
                                        "GRID",
                                        "RULER",
                                        "COLOR_SCALE",
                                        "IMAGE_PARAM_BUTTON",
                                        "IMAGE_PARAM_TOGGLE_SWITCH",
                                        "IMAGE_PARAM_SLIDER",
                                        "IMAGE_PARAM_KNOB",
                                        "IMAGE_PARAM_METER",
                                        "IMAGE_PARAM_LINEAR_METER",
                                        "XYZ_PARAM_SCRATCH_PAD",
                                        "XYZ_IMAGE_PARAM_JOYSTICK",
                                        "XY_PARAM_PAD",
                                        "XY_PARAM_SCRATCH_PAD",
                                        "PARAM_JOYSTICK",
                                        "PARAM_TEXT",
                                        "PARAM_TEXT_CONTROL",
                                        "PARAM_TOOLTIP",
                                        "CURVE_GRAPH",
                                        "SURFACE_COLORMAP_2DPLOT",
                                        "PARAM_LINK",
                                        "PARAM_MULTI_LINK",
                                        "PARAM_CONNECTION",
                                        "CURVE_LINK",
                                        "PARAM",
                                        "CURVE",
                                        "CURVE_FROM_PARAM_OVER_TIME",
                                        "SURFACE_FROM_CURVE_OVER_TIME",
                                        "CURVE_VALUE_PARAM",
                                        "SURFACE_VALUE_PARAM",
                                        "PERSISTENT_PARAMS",
                                        "CURVE_SUBSET",
                                        "CURVE_GRID",
                                        "CURVE_XSCALE",
                                        "CURVE_YSCALE",
                                        "MODEL",
                                        "BOX",
                                        "T",
                                        "skin"};

/** Attribute names with the values worth trying on them. */
const std::vector<std::pair<std::string, std::vector<std::string>>> kAttributes = {
    {"id", {"a", "g", "k", "", "$w$", "dsp.output0"}},
    {"param_id", {"input0", "a.zoom", "", "nothing"}},
    {"curve_id", {"dsp.output_curve0", "c", "g.x_zoom"}},
    {"file", {"inner/inner.xml", "self.xml", "a.xml", "/etc/passwd", "../outside.xml", "", "skin.xml"}},
    {"base_type", {"IMAGE", "BOX", "ROW", "DEFINE", "INCLUDE", "T"}},
    {"image", {"k%d.bmp", "k%s.bmp", "k%d%d.bmp", "%n", "a.bmp", "../a.bmp", "k%999999999d.bmp"}},
    {"file_mode", {"multiple", "single"}},
    {"images_count", {"3", "0", "-5", "2147483647", "1024"}},
    {"zoom", {"0", "-1e30", "nan", "0.5", "1e30"}},
    {"x_zoom", {"0", "inf", "3"}},
    {"x_max_zoom", {"-1", "1e38"}},
    {"offset", {"-1e30", "0.5"}},
    {"positions_count", {"-1", "0", "99999999999", "5"}},
    {"width", {"-1", "2147483647", "50%", "$w$"}},
    {"height", {"1e30%", "20"}},
    {"margin", {"99999999999", "5"}},
    {"refresh_time_ms", {"-1", "0", "2147483647", "x"}},
    {"dsp.output0_refresh_time", {"20", "-2147483648"}},
    {"enabled", {"false", "no"}},
    {"show_presets_export", {"true"}},
    {"window.opacity", {"inf%", "50%"}},
    {"value", {"20", "$w$", "$$"}},
    {"persistent", {"true"}},
    {"param_ids", {"a;;b", ";"}},
    {"from", {"a", "input0"}},
    {"to", {"k.zoom", "g.x_offset"}},
    {"duration_ms", {"2147483647", "-1"}}};

// Every choice comes from m_random, so an extra or missing draw anywhere shifts all that follows.
// A seed repeats its documents with the same standard library, as the language leaves the
// distribution's algorithm to the implementation.
class CSkinDocumentMaker
{
public:
    explicit CSkinDocumentMaker(uint32_t seed) : m_random(seed) {}

    std::string Document()
    {
        // About one document in four has a randomly chosen root, so the readers also meet roots
        // other than SKIN; the rest start as ordinary skins.
        std::string text = Pick(4) == 0 ? Element(0) : "<SKIN" + Attributes() + ">" + Children(0) + "</SKIN>";
        // Now and then a document cut short or with one byte changed: the reader's errors meet the builders.
        if (!text.empty() && Pick(6) == 0)
        {
            // Pick returns at most size - 1, so the text loses at least one character and may end
            // up empty.
            text.resize(Pick(text.size()));
        }
        else if (!text.empty() && Pick(6) == 0)
        {
            // Flips a single bit of one byte. Bit 1, for example, turns '<' (0x3C) into '>'
            // (0x3E), while bit 7 leaves the ASCII range.
            text[Pick(text.size())] ^= static_cast<char>(1 << Pick(8));
        }
        return text;
    }

private:
    // Returns 0 to count - 1, so Pick(4) gives 0, 1, 2 or 3. The count must be at least 1: with 0
    // the subtraction would wrap to the largest size_t.
    size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }

    /** Up to three attributes of distinct names, after `first` (the names a directive wants), if given. */
    std::string Attributes(std::vector<std::string> names = {})
    {
        // The target is fixed before names grows. With at most two wanted names it is at most
        // five, far fewer than the table holds, so the loop below can always find enough distinct
        // names.
        const size_t count = names.size() + Pick(4);
        while (names.size() < count)
        {
            const std::string& name = kAttributes[Pick(kAttributes.size())].first;
            // A repeated attribute name makes XML malformed, and the document would then stop at
            // the parser without reaching the builders.
            if (std::find(names.begin(), names.end(), name) == names.end())
            {
                names.push_back(name);
            }
        }
        std::string text;
        for (const std::string& name : names)
        {
            // The result is used without a check for end(), so each name that Element asks for
            // must have an entry in kAttributes.
            const auto found =
                std::find_if(kAttributes.begin(), kAttributes.end(),
                             [&name](const auto& attribute) { return attribute.first == name; });
            // Values go in unescaped. A new table value holding a double quote, '<' or '&' would
            // break the document instead of testing the attribute.
            text += " " + name + "=\"" + found->second[Pick(found->second.size())] + "\"";
        }
        return text;
    }

    std::string Children(int depth)
    {
        std::string text;
        // Bounds the size of a document: Children(0) makes elements of depth 1, and those of depth
        // 4 get no children. With up to three children each, at most 3 + 9 + 27 + 81 = 120
        // elements lie below the root.
        const size_t count = depth < 4 ? Pick(4) : 0;
        for (size_t i = 0; i < count; ++i)
        {
            text += Element(depth + 1);
        }
        return text;
    }

    std::string Element(int depth)
    {
        const std::string& tag = kTags[Pick(kTags.size())];
        const std::string children = Children(depth);
        // The directives mostly get what they work on.
        std::vector<std::string> wanted;
        if (tag == "INCLUDE")
        {
            wanted = {"file"};
        }
        else if (tag == "VARIABLE")
        {
            wanted = {"id", "value"};
        }
        else if (tag == "BOX" || tag == "T" || depth > 1)
        {
            // Elements inside a DEFINE are definitions and need a base_type. A DEFINE directly
            // under SKIN has depth 1, so its children have depth 2 and get one. INCLUDE and
            // VARIABLE are matched earlier and keep their own attributes at any depth.
            wanted = {"base_type"};
        }
        const std::string open = "<" + tag + Attributes(wanted);
        return children.empty() ? open + "/>" : open + ">" + children + "</" + tag + ">";
    }

    std::mt19937 m_random;
};

class SkinReadersFuzzTest : public SkinLanguageTest
{
protected:
    void WriteFiles()
    {
        // Defines the w that "$w$" in the attribute values refers to, and leads through leaf.xml
        // back up to a.xml, so one include of this file also reaches the loop between a.xml and
        // b.xml.
        Write("inner/inner.xml", R"(<INCLUDE file="leaf.xml"/><VARIABLE id="w" value="12"/>)");
        Write("inner/leaf.xml", R"(<IMAGE image="../a.bmp"/><INCLUDE file="../a.xml"/>)");
        Write("self.xml", R"(<ROW><INCLUDE file="self.xml"/></ROW>)");
        Write("a.xml", R"(<COLUMN><INCLUDE file="b.xml"/></COLUMN>)");
        Write("b.xml",
              R"(<DEFINE><BOX base_type="BOX"/><T base_type="BOX"/></DEFINE><INCLUDE file="a.xml"/>)");
        WriteImage("a.bmp", 6, 4);
        // The frames k0.bmp to k2.bmp answer the pattern "k%d.bmp" with an images_count of 3; a
        // count such as 1024 runs past them.
        for (int frame = 0; frame < 3; ++frame)
        {
            WriteImage("k" + std::to_string(frame) + ".bmp", 8, 8);
        }
    }
};
} // namespace

TEST_F(SkinReadersFuzzTest, RandomOlderAndEarly2007SkinsBuildWithoutFaults)
{
    WriteFiles();
    const SSkinLanguage* const languages[] = {&older::GetSkinLanguage(), &early2007::GetSkinLanguage()};
    const unsigned long iterations = FuzzSetting("SKIN_READER_FUZZ_ITERATIONS", 400);
    CSkinDocumentMaker maker(static_cast<uint32_t>(FuzzSetting("SKIN_READER_FUZZ_SEED", 20070301)));
    int built = 0;
    for (unsigned long i = 0; i < iterations; ++i)
    {
        const std::string text = maker.Document();
        NewWindow();
        // Even iterations use the older language and odd ones the early-2007 one, so each document
        // is read by one of them. A failed build is an accepted outcome. The callback supplies
        // "dsp.output0", which the attribute table refers to.
        built += Build(*languages[i % 2], text,
                       [this](CObjectRegistry& registry) { Refreshable(registry, "dsp.output0"); })
                     ? 1
                     : 0;
    }
    // Guards against a generator whose documents are all refused, which would leave the successful
    // path untried.
    EXPECT_GT(built, 0);
}
