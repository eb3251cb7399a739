/*
 * Runs a loop that writes four documents into a temporary folder, parses root.xml with a new
 * parser and then parses a small fixed document with the same parser. The random part may succeed
 * or fail; the checks are that the log levels stay in range and that the fixed document gives
 * exactly its four events and no messages. The generator draws its choices from one engine seeded
 * once, so a call to Pick added or moved changes the documents that follow.
 */
#include "lang/CXMLLanguageParser.h"

#include "lang/tests/XMLTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Feeds the parser random documents: the seed corpus in data/fuzz, mutated
// byte by byte and spliced together, and documents built at random from the
// directives, so that includes, definitions, templates and references meet in
// combinations nobody wrote by hand. The run is deterministic; set
// LANG_FUZZ_ITERATIONS and LANG_FUZZ_SEED to search longer or elsewhere.

namespace
{
// Documents include one another by these names, so root.xml in the list lets a file include
// itself. The generator picks with a literal 4, which must match the number of entries.
const char* const kFileNames[] = {"root.xml", "a.xml", "b.xml", "sub/c.xml"};

std::vector<std::string> LoadSeeds()
{
    std::vector<std::string> seeds;
    // ctest runs the program in its folder of the source tree.
    const std::filesystem::path folder = std::filesystem::path("tests") / "data" / "fuzz";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        seeds.push_back(bytes.str());
    }
    return seeds;
}

// An unset variable gives the fallback; text that does not start with a number gives 0, as strtoul
// does.
unsigned long EnvironmentNumber(const char* name, unsigned long fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr ? std::strtoul(text, nullptr, 10) : fallback;
}

class CDocumentGenerator
{
public:
    explicit CDocumentGenerator(uint32_t seed) : m_random(seed) {}

    // Gives an index from 0 to count - 1. The count must be at least 1, since 0 - 1 wraps to the
    // largest size_t.
    size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }
    // Pick(100) gives 0 to 99, so a percent of 20 is met by the 20 values 0 to 19.
    bool Chance(int percent) { return static_cast<int>(Pick(100)) < percent; }

    /** A document of random directives and elements, possibly referring to itself and its neighbours. */
    std::string Generate()
    {
        std::string text = Chance(20) ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>" : "";
        AppendElement(text, 0);
        return text;
    }

    /** Flips, cuts, repeats and splices bytes. */
    std::string Mutate(std::string text, const std::vector<std::string>& seeds)
    {
        // Strings instead of char pointers, because the last token is a single zero byte that a C
        // string would lose. The lone B5 byte is not valid UTF-8, while C2 B5 is.
        static const std::string s_tokens[] = {"$",
                                               "$$",
                                               "<",
                                               ">",
                                               "&",
                                               "&amp;",
                                               "/>",
                                               "</K>",
                                               "<K>",
                                               "\"",
                                               "]]>",
                                               "<!DOCTYPE R [<!ENTITY e \"&e;\">]>",
                                               "<TEMPLATE id=\"T\">",
                                               "</TEMPLATE>",
                                               "<DEFINE>",
                                               "</DEFINE>",
                                               "<T/>",
                                               "$v$",
                                               "\xB5",
                                               "\xC2\xB5",
                                               "<INCLUDE file=\"root.xml\"/>",
                                               "\r\n",
                                               std::string(1, '\0')};
        const size_t count = 1 + Pick(8);
        for (size_t i = 0; i < count; ++i)
        {
            // The position may equal the size, which insert, erase and resize accept but which
            // holds no byte to change; hence the check before the bit flip.
            const size_t at = text.empty() ? 0 : Pick(text.size() + 1);
            switch (Pick(6))
            {
            case 0:
                if (!text.empty() && at < text.size())
                {
                    // Flips one of the eight bits: with bit 2, 'a' (0x61) becomes 'e' (0x65).
                    text[at] = static_cast<char>(text[at] ^ (1 << Pick(8)));
                }
                break;
            case 1:
                text.erase(at, Pick(16));
                break;
            case 2:
                if (at < text.size())
                {
                    // Copied out first, as the insert position is drawn separately and may lie
                    // before or inside the piece.
                    const std::string copy = text.substr(at, Pick(64));
                    text.insert(Pick(text.size() + 1), copy);
                }
                break;
            case 3:
                text.insert(at, s_tokens[Pick(sizeof(s_tokens) / sizeof(s_tokens[0]))]);
                break;
            case 4:
            {
                // Needs at least one seed, which the test asserts before it mutates.
                const std::string& other = seeds[Pick(seeds.size())];
                const size_t from = Pick(other.size() + 1);
                text.insert(at, other.substr(from, Pick(128)));
                break;
            }
            default:
                text.resize(at);
                break;
            }
        }
        return text;
    }

private:
    std::string Name()
    {
        static const char* const s_names[] = {"R", "K", "TEXT", "X", "Y", "T", "T2", "BASE", "UNKNOWN"};
        return s_names[Pick(sizeof(s_names) / sizeof(s_names[0]))];
    }

    std::string Value()
    {
        static const char* const s_values[] = {"1",  "$v$",     "$w$x$v$",   "$p$",         "$$",   "",
                                               "a$", "#FF8000", "\xC2\xB5s", "$label$_$p$", "&amp;"};
        return s_values[Pick(sizeof(s_values) / sizeof(s_values[0]))];
    }

    std::string Attributes()
    {
        std::string text;
        const char* const names[] = {"id", "p", "value", "base_type", "file", "v", "w"};
        const size_t count = Pick(4);
        std::vector<std::string> used;
        for (size_t i = 0; i < count; ++i)
        {
            const std::string name = names[Pick(sizeof(names) / sizeof(names[0]))];
            // The reader treats a repeated attribute as a fatal error, so a name drawn twice is
            // dropped here and the element may get fewer attributes than count.
            if (std::find(used.begin(), used.end(), name) != used.end())
            {
                continue;
            }
            used.push_back(name);
            // A file or base_type attribute gets a value that can lead somewhere, a test file or
            // an element name; the rest draw from the value table.
            const std::string value = name == "file"        ? kFileNames[Pick(4)]
                                      : name == "base_type" ? Name()
                                                            : Value();
            text += " " + name + "=\"" + value + "\"";
        }
        return text;
    }

    void AppendElement(std::string& text, int depth)
    {
        static const char* const s_directives[] = {"INCLUDE",  "INCLUDE_ONCE", "DEFINE",
                                                   "UNDEFINE", "TEMPLATE",     "VARIABLE"};
        std::string tag = Chance(40) ? s_directives[Pick(6)] : Name();
        std::string attributes = Attributes();
        // Four includes in five carry just a file from the list, so that nested and circular
        // includes come up often. The fifth keeps its random attributes, perhaps without a file.
        if ((tag == "INCLUDE" || tag == "INCLUDE_ONCE") && Chance(80))
        {
            attributes = std::string(" file=\"") + kFileNames[Pick(4)] + "\"";
        }
        if ((tag == "TEMPLATE" || tag == "VARIABLE") && Chance(80))
        {
            attributes += " id=\"" + std::string(Chance(50) ? "T" : "v") + "\"";
        }
        // Levels 0 to 4 have up to 4 children and level 5 has none, which ends the recursion at 1
        // + 4 + 16 + 64 + 256 + 1024 = 1365 elements at the most.
        const size_t children = depth < 5 ? Pick(5) : 0;
        if (children == 0 && Chance(70))
        {
            text += "<" + tag + attributes + "/>";
            return;
        }
        text += "<" + tag + attributes + ">";
        for (size_t i = 0; i < children; ++i)
        {
            AppendElement(text, depth + 1);
        }
        text += "</" + tag + ">";
    }

    std::mt19937 m_random;
};
} // namespace

TEST(CXMLLanguageParserFuzzTest, RandomDocumentsNeverCrashHangOrLeak)
{
    const std::vector<std::string> seeds = LoadSeeds();
    ASSERT_FALSE(seeds.empty());
    const unsigned long iterations = EnvironmentNumber("LANG_FUZZ_ITERATIONS", 2000);
    CDocumentGenerator generator(static_cast<uint32_t>(EnvironmentNumber("LANG_FUZZ_SEED", 20240601)));
    CTempFolder folder;

    for (unsigned long iteration = 0; iteration < iterations; ++iteration)
    {
        for (const char* name : kFileNames)
        {
            std::string document;
            switch (generator.Pick(3))
            {
            case 0:
                document = generator.Generate();
                break;
            case 1:
                document = generator.Mutate(seeds[generator.Pick(seeds.size())], seeds);
                break;
            default:
                document = generator.Mutate(generator.Generate(), seeds);
                break;
            }
            folder.Write(name, document);
        }

        CMessageLog log;
        CXMLLanguageParser parser(&log);
        CRecordingBuilder builder(parser, {"R", "K", "TEXT"});
        parser.m_rootElementName.Assign("R");
        // The result is not checked, since both outcomes are right for a random document.
        parser.ParseFile(folder.File("root.xml").c_str());
        for (const CMessageLogLine& line : log.GetLines())
        {
            ASSERT_TRUE(line.level >= 0 && line.level <= 2) << "iteration " << iteration;
        }

        // Whatever happened, the parser starts the next file from a clean state.
        folder.Write("clean.xml", "<R><K v=\"$v$\"/></R>");
        log.Clear();
        builder.events.clear();
        ASSERT_TRUE(parser.ParseFile(folder.File("clean.xml").c_str())) << "iteration " << iteration;
        // No variable v is set here, so $v$ must arrive as written. A variable v left over from
        // the random files would change this event.
        ASSERT_EQ((std::vector<std::string>{"R", "K v=$v$", "/K", "/R"}), builder.events)
            << "iteration " << iteration;
        ASSERT_EQ(0, log.CountAll()) << "iteration " << iteration;
    }
}
