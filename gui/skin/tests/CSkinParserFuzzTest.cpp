#include "gui/skin/tests/SkinFuzzCorpus.h"
#include "gui/skin/tests/SkinTestSupport.h"
#include "gui/testing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// Builds mutated skins through the in-memory entry point: the seed corpus
// cut, repeated, spliced and sprinkled with element names and hostile
// values, so that elements, layouts, bindings, images and fonts meet in
// combinations nobody wrote by hand. The run is deterministic and bounded;
// set SKIN_FUZZ_ITERATIONS and SKIN_FUZZ_SEED to search longer or elsewhere.

namespace
{
unsigned long EnvironmentNumber(const char* name, unsigned long fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr ? std::strtoul(text, nullptr, 10) : fallback;
}

class CSkinMutator
{
public:
    explicit CSkinMutator(uint32_t seed) : m_random(seed) {}

    size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }

    std::string Mutate(std::string text)
    {
        const std::vector<std::string>& tokens = skin_fuzz::Tokens();
        const std::vector<std::string>& seeds = skin_fuzz::Seeds();
        const size_t count = 1 + Pick(6);
        for (size_t i = 0; i < count; ++i)
        {
            const size_t at = text.empty() ? 0 : Pick(text.size() + 1);
            switch (Pick(6))
            {
            case 0:
                if (at < text.size())
                {
                    text[at] = static_cast<char>(text[at] ^ (1 << Pick(8)));
                }
                break;
            case 1:
                text.erase(at, Pick(24));
                break;
            case 2:
                if (at < text.size())
                {
                    const std::string copy = text.substr(at, Pick(96));
                    text.insert(Pick(text.size() + 1), copy);
                }
                break;
            case 3:
            case 4:
                text.insert(at, tokens[Pick(tokens.size())]);
                break;
            default:
            {
                const std::string& other = seeds[Pick(seeds.size())];
                text.insert(at, other.substr(Pick(other.size() + 1), Pick(160)));
                break;
            }
            }
        }
        return text;
    }

private:
    std::mt19937 m_random;
};

using CSkinParserFuzzTest = SkinTest;
} // namespace

TEST_F(CSkinParserFuzzTest, MutatedSkinsBuildWithoutFaultsAndEveryRunEndsItsStacks)
{
    ASSERT_TRUE(skin_fuzz::WriteFiles(Folder()));
    const unsigned long iterations = EnvironmentNumber("SKIN_FUZZ_ITERATIONS", 2000);
    CSkinMutator mutator(static_cast<uint32_t>(EnvironmentNumber("SKIN_FUZZ_SEED", 20261218)));
    const std::vector<std::string>& seeds = skin_fuzz::Seeds();
    int built = 0;
    for (unsigned long i = 0; i < iterations; ++i)
    {
        // Every seed as it is first, then mutations of them.
        const std::string text =
            i < seeds.size() ? seeds[i] : mutator.Mutate(seeds[mutator.Pick(seeds.size())]);
        made.clear();
        log.Clear();
        window = std::make_unique<CTestSkinWindow>();
        ASSERT_TRUE(window->CreateChildWindow(host, true, false));
        built += Build(text) ? 1 : 0;
        if (i < seeds.size())
        {
            EXPECT_TRUE(Lines(0).empty()) << "seed " << i << ": " << Lines(0).front();
        }
        // The skin window and everything it owns go before the next one, with the model's objects.
        made.clear();
        window.reset();
    }
    EXPECT_GT(built, 0);
}
