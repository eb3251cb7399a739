// Parse speed of the XML language engine on a realistic skin-like file: a
// root file of about 200 elements that includes its definitions and
// templates, uses variables and instantiates templates, as skins do. The
// "elements_per_second" counter counts the elements handed to the language's
// handlers. Beside it, what a hostile skin costs the engine: a chain of
// definitions, each naming the one before as its base (1,000, 10,000 and
// 100,000 of them, the largest 3 MB), read whole as an editor's size
// request and its open each read it.

#include "core/CMessageLog.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/IElementHandler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// Every handler of one parse is given the same counter, so the total covers all registered tags.
// The reference is used only in Handle, so the counter must live until the last parse call
// returns.
class CCountingHandler : public IElementHandler
{
public:
    explicit CCountingHandler(int64_t& count) : m_count(count) {}
    void Handle(const IXMLAttributeList*) override { ++m_count; }

private:
    int64_t& m_count;
};

/** Writes the skin into a fresh folder and removes it at the end. */
class CSkinFiles
{
public:
    CSkinFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lang_bench_XXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs the writable buffer of pattern, and the
        // folder's name is known only after it succeeds.
        if (mkdtemp(pattern.data()) != nullptr)
        {
            m_folder = pattern;
        }
        // Each chain of bases ends at a tag the first benchmark registers: VALUE leads to LABEL
        // and then TEXT, SMALL_KNOB to BASE_KNOB and then KNOB, SWITCH to BUTTON. A new base
        // outside that list needs its own handler there.
        Write("definitions.xml", R"(<DEFINE>
  <BASE_KNOB base_type="KNOB" size="32" image="images/knob.bmp" frames="64" color="$text_color$"/>
  <SMALL_KNOB base_type="BASE_KNOB" size="24" image="images/knob_small.bmp"/>
  <LABEL base_type="TEXT" font="$font$" color="$text_color$" align="center" height="12"/>
  <VALUE base_type="LABEL" value_format="%.1f" suffix=" dB"/>
  <SWITCH base_type="BUTTON" image="images/switch.bmp" states="2"/>
</DEFINE>
)");
        // The attributes on TEMPLATE are defaults that an instance replaces. With index 3 and x
        // 192 the group becomes band3 at x 192, and its first knob freq3 on input3. One instance
        // brings 9 elements, the group and its eight children.
        Write("templates.xml", R"(<TEMPLATE id="BAND" index="0" x="0" title="Band">
    <GROUP id="band$index$" x="$x$" y="40" width="60" height="240">
      <LABEL text="$title$ $index$" y="0" width="60"/>
      <BASE_KNOB id="freq$index$" param_id="input$index$" y="20"/>
      <VALUE id="freq_value$index$" param_id="input$index$" y="60"/>
      <BASE_KNOB id="gain$index$" param_id="gain$index$" y="80"/>
      <VALUE id="gain_value$index$" param_id="gain$index$" y="120"/>
      <SMALL_KNOB id="q$index$" param_id="q$index$" y="140"/>
      <SWITCH id="on$index$" param_id="on$index$" y="180"/>
      <METER id="meter$index$" param_id="output$index$" y="200" image="images/meter.bmp"/>
    </GROUP>
</TEMPLATE>
)");
        // The variables stand before the include because the definitions refer to them. The
        // repeated INCLUDE_ONCE is deliberate: it exercises the second request for a file already
        // included.
        std::string root = R"(<?xml version="1.0" encoding="utf-8"?>
<SKIN width="720" height="320" background="images/background.bmp">
  <VARIABLE id="font" value="DejaVu Sans"/>
  <VARIABLE id="text_color" value="#D0D0D0"/>
  <INCLUDE file="definitions.xml"/>
  <INCLUDE_ONCE file="templates.xml"/>
  <INCLUDE_ONCE file="templates.xml"/>
  <GROUP id="header" x="0" y="0" width="720" height="40">
    <IMAGE image="images/logo.bmp" x="8" y="4"/>
    <LABEL text="Parametric Equalizer" x="200" y="10" width="320"/>
    <SWITCH id="bypass" param_id="input0" x="680" y="8"/>
  </GROUP>
)";
        // Bands count from 1, as input0 is taken by the bypass switch. The whole skin comes to 201
        // elements: the root, 4 for the header, 15 x 9 for the bands and 61 for the footer.
        for (int band = 1; band <= 15; ++band)
        {
            root += "  <BAND index=\"" + std::to_string(band) + "\" x=\"" + std::to_string(band * 64) +
                    "\" title=\"Band\"/>\n";
        }
        root += "  <GROUP id=\"footer\" x=\"0\" y=\"290\" width=\"720\" height=\"30\">\n";
        for (int i = 0; i < 60; ++i)
        {
            root += "    <TEXT id=\"note" + std::to_string(i) + "\" text=\"$font$\" x=\"" +
                    std::to_string(i * 18) + "\" y=\"2\" color=\"$text_color$\"/>\n";
        }
        root += "  </GROUP>\n</SKIN>\n";
        Write("skin.xml", root);
    }
    ~CSkinFiles()
    {
        std::error_code ignored;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::string Root() const { return m_folder + "/skin.xml"; }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    // Const because only the disk changes, so a benchmark can add files to a const CSkinFiles. The
    // stream closes on return, so the text is complete before a parser opens it.
    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream out(m_folder + "/" + name, std::ios::binary);
        out << text;
    }

private:
    std::string m_folder;
};

void BM_ParseSkinWithIncludesAndTemplates(benchmark::State& state)
{
    const CSkinFiles files;
    const std::string root = files.Root();
    int64_t elements = 0;
    int64_t perParse = 0;
    for (auto _ : state)
    {
        // A fresh log and parser each time keep definitions, included files and messages of one
        // pass out of the next; their construction is part of the measured time.
        CMessageLog log;
        CXMLLanguageParser parser(&log);
        int64_t count = 0;
        for (const char* tag : {"SKIN", "GROUP", "KNOB", "TEXT", "IMAGE", "BUTTON", "METER"})
        {
            parser.RegisterStartHandler(tag, new CCountingHandler(count));
        }
        parser.m_rootElementName.Assign("SKIN");
        // A parse counts only if it succeeds and every logged message is of info level; a single
        // warning stops the benchmark.
        if (!parser.ParseFile(root.c_str()) || log.CountAll() != log.Count(IMessageLog::LEVEL_INFO))
        {
            state.SkipWithError("the benchmark skin did not parse cleanly");
            break;
        }
        elements += count;
        perParse = count;
    }
    state.counters["elements_per_parse"] = static_cast<double>(perParse);
    state.counters["elements_per_second"] =
        benchmark::Counter(static_cast<double>(elements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseSkinWithIncludesAndTemplates)->Unit(benchmark::kMicrosecond);

// For a count of 3 the file defines D1 on TEXT, D2 on D1 and D3 on D2, then uses D3 once. The
// measured cost is that of refusing such a chain, not of expanding it.
void BM_ParseChainOfDefinitions(benchmark::State& state)
{
    const CSkinFiles files;
    const int64_t count = state.range(0);
    std::string skin = R"(<SKIN width="200" height="100"><DEFINE><D1 base_type="TEXT" value="x"/>)";
    for (int64_t i = 2; i <= count; ++i)
    {
        skin += "<D" + std::to_string(i) + " base_type=\"D" + std::to_string(i - 1) + "\"/>";
    }
    skin += "</DEFINE><D" + std::to_string(count) + "/></SKIN>";
    files.Write("chain.xml", skin);
    const std::string path = files.Path("chain.xml");
    for (auto _ : state)
    {
        CMessageLog log;
        CXMLLanguageParser parser(&log);
        int64_t elements = 0;
        for (const char* tag : {"SKIN", "TEXT"})
        {
            parser.RegisterStartHandler(tag, new CCountingHandler(elements));
        }
        parser.m_rootElementName.Assign("SKIN");
        parser.ParseFile(path.c_str());
        // The result of ParseFile is ignored on purpose: a logged error is the expected outcome,
        // and its absence fails the run.
        if (log.Count(IMessageLog::LEVEL_ERROR) == 0)
        {
            state.SkipWithError("the chain was not refused");
            break;
        }
        benchmark::DoNotOptimize(elements);
    }
    state.counters["file_bytes"] = static_cast<double>(skin.size());
}
// Even the shortest chain must be refused, so an engine that accepts 1,000 levels would need
// larger counts here.
BENCHMARK(BM_ParseChainOfDefinitions)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace
