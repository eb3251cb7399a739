/*
 * Drives the parser to its limits and checks that each parse ends with the right result, events
 * and messages. The tests cover references to things outside the document, entity expansion,
 * nesting and element counts, circular or long chains of includes, definitions and templates,
 * character encodings, and parsers in two threads. Documents are assembled in code and written to
 * a temporary folder; a helper shared by several tests returns result, events and log together.
 * Many expected counts follow from the bounds of 256 levels, 10000 elements and 32 links, so a
 * changed bound means working them out again.
 */
#include "lang/CXMLLanguageParser.h"

#include "lang/tests/XMLTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using testing::ElementsAre;

namespace
{
struct CParseOutcome
{
    bool result;
    std::vector<std::string> events;
    LogLines lines;
};

// Sets no root element name, so the same helper serves documents that start with R and with U. The
// outcome holds copies, as parser, builder and log end with this function.
CParseOutcome ParseWith(const std::string& path, std::initializer_list<const char*> tags)
{
    CMessageLog log;
    CXMLLanguageParser parser(&log);
    CRecordingBuilder builder(parser, tags);
    CParseOutcome outcome;
    outcome.result = parser.ParseFile(path.c_str());
    outcome.events = builder.events;
    outcome.lines = LinesOf(log);
    return outcome;
}

/** A TCP listener on a free local port; tells whether anyone tried to connect. */
class CListener
{
public:
    CListener()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        // Port 0 in the cleared address lets the system choose a free port, and getsockname reads
        // it back. If a step fails the port stays 0, which the test asserts against.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_socket >= 0 && bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            listen(m_socket, 8) == 0 &&
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        {
            m_port = ntohs(address.sin_port);
        }
    }
    ~CListener()
    {
        if (m_socket >= 0)
        {
            close(m_socket);
        }
    }
    int Port() const { return m_port; }
    // A waiting connection makes a listening socket readable. The zero timeout returns at once,
    // and as nothing accepts the connection it goes on being reported.
    bool WasContacted() const
    {
        pollfd request{m_socket, POLLIN, 0};
        return poll(&request, 1, 0) > 0;
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

// Linux gives ru_maxrss in KiB, as the highest value the process has reached. It does not fall
// when memory is freed, so the difference of two readings shows how far the work between them
// pushed the peak.
long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

TEST(CXMLLanguageParserRobustnessTest, NothingOutsideTheFileIsFetched)
{
    CListener listener;
    ASSERT_NE(0, listener.Port());
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.Port());
    CTempFolder folder;
    // These two files make a fetch visible: their content would show as a LEAK event or as a
    // leaked attribute on R.
    folder.Write("secret.xml", R"(<LEAK/>)");
    folder.Write("secret.dtd", R"(<!ATTLIST R leaked CDATA "yes">)");
    const std::vector<std::string> documents = {
        R"(<!DOCTYPE x SYSTEM "http://127.0.0.1:9/x.dtd"><R/>)",
        "<!DOCTYPE R SYSTEM \"" + url + "/x.dtd\"><R/>",
        "<!DOCTYPE R SYSTEM \"" + folder.File("secret.dtd") + "\"><R/>",
        "<!DOCTYPE R [<!ENTITY % p SYSTEM \"" + url + "/p.ent\"> %p;]><R/>",
        "<!DOCTYPE R [<!ENTITY e SYSTEM \"" + url + "/e.xml\">]><R>&e;</R>",
        "<!DOCTYPE R [<!ENTITY e SYSTEM \"" + folder.File("secret.xml") + "\">]><R>&e;</R>",
        "<!DOCTYPE R [<!ENTITY e SYSTEM \"secret.xml\">]><R>&e;</R>",
        "<R xmlns=\"urn:x\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"urn:x " +
            url + "/s.xsd\"/>",
        "<R xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"secret.xml\"/></R>",
    };
    // The documents point outside by an external DTD, a parameter entity, a general entity, a
    // schema location and an XInclude, aimed at a local port or at a file in the folder.
    for (const std::string& document : documents)
    {
        const std::string path = folder.Write("root.xml", document);
        const CParseOutcome outcome = ParseWith(path, {"R", "LEAK"});
        // An outside reference is left unresolved instead of failing the parse, so the result is
        // true and no line has level 0.
        EXPECT_TRUE(outcome.result) << document;
        ASSERT_FALSE(outcome.events.empty()) << document;
        EXPECT_EQ(0u, outcome.events.front().find("R")) << document;
        // Start events list the attributes, so a default value taken from the DTD would appear in
        // the first one.
        EXPECT_EQ(std::string::npos, outcome.events.front().find("leaked")) << document;
        for (const std::string& event : outcome.events)
        {
            EXPECT_NE("LEAK", event) << document;
        }
        for (const auto& line : outcome.lines)
        {
            EXPECT_NE(0, line.first) << document << ": " << line.second;
        }
        EXPECT_FALSE(listener.WasContacted()) << document;
    }
}

TEST(CXMLLanguageParserRobustnessTest, EntityBombsStopWithoutGrowingMemory)
{
    CTempFolder folder;
    std::string laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE R [\n<!ENTITY l0 \"lollollollollollollollollol\">\n";
    // Each entity holds ten references to the one before, so l9 stands for 10^9 copies of l0.
    for (int i = 1; i < 10; ++i)
    {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
        {
            laughs += "&l" + std::to_string(i - 1) + ";";
        }
        laughs += "\">\n";
    }
    laughs += "]>\n<R a=\"&l9;\">&l9;</R>\n";

    // Each reference is small, but together they would expand to about 8 GB.
    std::string quadratic = "<!DOCTYPE R [<!ENTITY a \"" + std::string(200000, 'x') + "\">]>\n<R a=\"";
    for (int i = 0; i < 40000; ++i)
    {
        quadratic += "&a;";
    }
    quadratic += "\"/>\n";

    // Taken after both texts are built, so that building them does not count as growth.
    const long before = PeakResidentKiB();
    const CParseOutcome laughing = ParseWith(folder.Write("laughs.xml", laughs), {"R"});
    const CParseOutcome blowingUp = ParseWith(folder.Write("quadratic.xml", quadratic), {"R"});
    const long growthMiB = (PeakResidentKiB() - before) / 1024;

    EXPECT_FALSE(laughing.result);
    // The entity is used in an attribute of R, so the start tag is not completed and the builder
    // hears nothing.
    EXPECT_TRUE(laughing.events.empty());
    ASSERT_EQ(1u, laughing.lines.size());
    EXPECT_EQ(0, laughing.lines[0].first);
    EXPECT_NE(std::string::npos, laughing.lines[0].second.find("entity expansions"))
        << laughing.lines[0].second;

    // These entities are not nested and their 40,000 references end in the memory error, whereas
    // the nested ones above are stopped by their number of expansions.
    EXPECT_FALSE(blowingUp.result);
    EXPECT_TRUE(blowingUp.events.empty());
    EXPECT_EQ((LogLines{{0, "Out of memory"}}), blowingUp.lines);
    EXPECT_LT(growthMiB, 1024);
}

TEST(CXMLLanguageParserRobustnessTest, DeepNestingEndsTheDocumentQuickly)
{
    CTempFolder folder;
    std::string deep;
    for (int i = 0; i < 100000; ++i)
    {
        deep += "<R>";
    }
    for (int i = 0; i < 100000; ++i)
    {
        deep += "</R>";
    }
    const CParseOutcome outcome = ParseWith(folder.Write("root.xml", deep), {"R"});
    EXPECT_FALSE(outcome.result);
    // These are the starts of levels 1 to 256; level 257 ends the document before the first end
    // tag.
    EXPECT_EQ(256u, outcome.events.size());
    EXPECT_EQ((LogLines{{0, "Fatal error line 1: elements nested more than 256 levels deep (root.xml)"}}),
              outcome.lines);
}

TEST(CXMLLanguageParserRobustnessTest, NestingAndElementsAreCountedOverTheWholeTree)
{
    auto nested = [](int levels, const std::string& inside)
    {
        std::string text;
        for (int i = 0; i < levels; ++i)
        {
            text += "<K>";
        }
        text += inside;
        for (int i = 0; i < levels; ++i)
        {
            text += "</K>";
        }
        return text;
    };
    CTempFolder folder;
    // Three files of 100 levels each, one inside the other: each within the bound, the tree not.
    folder.Write("chain.xml", "<R>" + nested(99, R"(<INCLUDE file="c1.xml"/>)") + "</R>");
    folder.Write("c1.xml", nested(100, R"(<INCLUDE file="c2.xml"/>)"));
    // R, 99 K, an INCLUDE, 100 K and another INCLUDE fill levels 1 to 202, so these begin at 203
    // and 54 of them fit within 256. That gives 100 + 100 + 54 = 254 start events.
    folder.Write("c2.xml", nested(100, ""));
    // A template of 100 levels replayed 100 levels deep.
    folder.Write("template.xml",
                 R"(<R><TEMPLATE id="T">)" + nested(100, "") + "</TEMPLATE>" + nested(199, "<T/>") + "</R>");
    std::string flat = "<R>";
    // R counts as an element too, so the builder sees R and 9,999 of these.
    for (int i = 0; i < CXMLLanguageParser::kMaxElements + 5; ++i)
    {
        flat += "<K/>";
    }
    folder.Write("flat.xml", flat + "</R>");
    const std::string nesting = "Nesting limit reached: elements nested more than 256 levels deep (included "
                                "files and templates counted); the rest of the file is ignored";
    // In the template document R and 199 K take levels 1 to 200 and the instance T takes level
    // 201. Levels 202 to 256 leave room for 55 K of the template, so 200 + 55 = 255 starts.
    const struct
    {
        const char* file;
        size_t starts;
        std::string line;
    } cases[] = {
        // The INCLUDE elements and the template's instance are levels of the tree too.
        {"chain.xml", 256 - 2, nesting},
        {"template.xml", 256 - 1, nesting},
        {"flat.xml", CXMLLanguageParser::kMaxElements,
         "Element limit reached: the document holds more than 10000 elements (included files and templates "
         "counted); the rest is ignored"},
    };
    for (const auto& c : cases)
    {
        const CParseOutcome outcome = ParseWith(folder.File(c.file), {"R", "K"});
        EXPECT_FALSE(outcome.result) << c.file;
        const auto starts = static_cast<size_t>(std::count_if(
            outcome.events.begin(), outcome.events.end(), [](const std::string& e) { return e[0] != '/'; }));
        EXPECT_EQ(c.starts, starts) << c.file;
        // A single line shows that the limit is reported once, though more elements follow it.
        EXPECT_EQ((LogLines{{0, c.line}}), outcome.lines) << c.file;
    }
}

namespace
{
// One row: the files, and the full sequence of events and messages that must come out. No result
// is stored, since a refused link leaves the parse successful in each row.
struct CCycleCase
{
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> expectedEvents;
    LogLines expectedLines;
};

// Builds a run of elements in which each names the next: with prefix D, count 40 and last K, D0
// names D1 and so on until D39 names K.
std::string Chain(const char* element, const char* attribute, const char* prefix, int count, const char* last)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        text += std::string("<") + prefix + std::to_string(i) + " " + attribute + "=\"" +
                (i + 1 < count ? prefix + std::to_string(i + 1) : std::string(last)) + "\"/>";
    }
    return std::string("<") + element + ">" + text + "</" + element + ">";
}

std::vector<CCycleCase> CycleCases()
{
    // In the base_type loop A on B is accepted and B on A refused, so A leads to an undefined B
    // and is skipped. In the loop made by redefinition the old C on K survives, so A still becomes
    // a K, with the base_type B of its own definition.
    std::vector<CCycleCase> cases = {
        {"a file that includes itself",
         {{"root.xml", R"(<R><INCLUDE file="root.xml"/><K/></R>)"}},
         {"R", "K", "/K", "/R"},
         {{0,
           "{dir}/root.xml: the file includes itself (directly or through other files); include ignored"}}},
        {"a file that includes itself through others",
         {{"root.xml", R"(<R><INCLUDE file="a.xml"/></R>)"},
          {"a.xml", R"(<K id="a"><INCLUDE file="b.xml"/></K>)"},
          {"b.xml", R"(<K id="b"><INCLUDE_ONCE file="a.xml"/></K>)"}},
         {"R", "K id=a", "K id=b", "/K", "/K", "/R"},
         {{0, "{dir}/a.xml: the file includes itself (directly or through other files); include ignored"}}},
        {"a base_type loop",
         {{"root.xml", R"(<R><DEFINE><A base_type="B"/><B base_type="A"/></DEFINE><A/></R>)"}},
         {"R", "/R"},
         {{0, "B: invalid definition, the 'base_type' chain leads back to this element."},
          {2, "Skipping 'B': unknown tag"}}},
        {"a base_type loop made by redefinition",
         {{"root.xml", R"(<R><DEFINE><A base_type="B"/><B base_type="C"/><C base_type="K"/></DEFINE>)"
                       R"(<DEFINE><C base_type="A"/></DEFINE><A/></R>)"}},
         {"R", "K base_type=B", "/K", "/R"},
         {{0, "C: invalid definition, the 'base_type' chain leads back to this element."}}},
        {"a redefinition based on itself",
         {{"root.xml", R"(<R><DEFINE><A base_type="K"/><A base_type="A"/></DEFINE><A/></R>)"}},
         {"R", "K base_type=K", "/K", "/R"},
         {{0, "A: base_type cannot be the same as the defined element name."}}},
        {"a template that instantiates itself",
         {{"root.xml", R"(<R><TEMPLATE id="T"><K/><T/></TEMPLATE><T/></R>)"}},
         {"R", "K", "/K", "/R"},
         {{0, "'T': the template instantiates itself; element ignored"}}},
        {"templates that instantiate each other",
         {{"root.xml",
           R"(<R><TEMPLATE id="T1"><T2/></TEMPLATE><TEMPLATE id="T2"><K/><T1/></TEMPLATE><T1/></R>)"}},
         {"R", "K", "/K", "/R"},
         {{0, "'T1': the template instantiates itself; element ignored"}}},
        {"a template that reaches itself through a definition",
         {{"root.xml", R"(<R><DEFINE><X base_type="T"/></DEFINE><TEMPLATE id="T"><X/></TEMPLATE><T/></R>)"}},
         {"R", "/R"},
         {{0, "'T': the template instantiates itself; element ignored"}}},
        {"a template that reaches itself through an include",
         {{"root.xml", R"(<R><TEMPLATE id="T"><INCLUDE file="t.xml"/></TEMPLATE><T/></R>)"},
          {"t.xml", R"(<K><T/></K>)"}},
         {"R", "K", "/K", "/R"},
         {{0, "'T': the template instantiates itself; element ignored"}}},
    };

    CCycleCase includes{"40 nested includes", {}, {"R"}, {}};
    includes.files.push_back({"root.xml", R"(<R><INCLUDE file="f1.xml"/></R>)"});
    // File f40 names an f41 that is not written; this does not matter, because the parse stops
    // descending at f32.
    for (int i = 1; i <= 40; ++i)
    {
        includes.files.push_back(
            {"f" + std::to_string(i) + ".xml", "<K id=\"" + std::to_string(i) + "\"><INCLUDE file=\"f" +
                                                   std::to_string(i + 1) + ".xml\"/></K>"});
    }
    // The root and 31 included files are open when the 32nd include is refused.
    for (int i = 1; i <= 31; ++i)
    {
        includes.expectedEvents.push_back("K id=" + std::to_string(i));
    }
    for (int i = 1; i <= 31; ++i)
    {
        includes.expectedEvents.push_back("/K");
    }
    includes.expectedEvents.push_back("/R");
    includes.expectedLines = {
        {0, "{dir}/f32.xml: includes nested more than 32 levels deep; include ignored"}};
    cases.push_back(includes);

    // Each definition names one that comes later, so no long chain exists yet when it is defined.
    // The length shows when D0 is used: 32 steps lead to D32, where the walk stops.
    cases.push_back({"a chain of 40 definitions",
                     {{"root.xml", "<R>" + Chain("DEFINE", "base_type", "D", 40, "K") + "<D0/></R>"}},
                     {"R", "/R"},
                     {{0, "D32: base_type chains nested more than 32 levels deep; element ignored"}}});

    // Each naming the one before: the 33rd is refused as it is defined, and the chain starts over after it.
    std::string backwards = "<R><DEFINE><D1 base_type=\"K\"/>";
    // D32 reaches K in 32 links and still works. D33 is refused, and D34 to D40 then rest on an
    // undefined D33, so D40 is skipped under that name.
    for (int i = 2; i <= 40; ++i)
    {
        backwards += "<D" + std::to_string(i) + " base_type=\"D" + std::to_string(i - 1) + "\"/>";
    }
    cases.push_back({"a chain of 40 definitions, each on the one before",
                     {{"root.xml", backwards + "</DEFINE><D32/><D40/></R>"}},
                     {"R", "K base_type=D31", "/K", "/R"},
                     {{0, "D33: base_type chains nested more than 32 levels deep; definition ignored"},
                      {2, "Skipping 'D33': unknown tag"}}});

    std::string templates = "<R>";
    // T0 to T31 are 32 open templates when T32 is reached. The K in T39 is therefore not created,
    // and no event comes between the start and end of R.
    for (int i = 0; i < 40; ++i)
    {
        templates += "<TEMPLATE id=\"T" + std::to_string(i) + "\">" +
                     (i + 1 < 40 ? "<T" + std::to_string(i + 1) + "/>" : std::string("<K/>")) + "</TEMPLATE>";
    }
    templates += "<T0/></R>";
    cases.push_back({"40 nested templates",
                     {{"root.xml", templates}},
                     {"R", "/R"},
                     {{0, "'T32': templates nested more than 32 levels deep; element ignored"}}});
    return cases;
}
} // namespace

TEST(CXMLLanguageParserRobustnessTest, CyclesAndDeepChainsEndWithOneError)
{
    for (const CCycleCase& cycle : CycleCases())
    {
        CTempFolder folder;
        for (const auto& file : cycle.files)
        {
            folder.Write(file.first, file.second);
        }
        const CParseOutcome outcome = ParseWith(folder.File("root.xml"), {"R", "K"});
        LogLines expected;
        for (const auto& line : cycle.expectedLines)
        {
            std::string text = line.second;
            const size_t at = text.find("{dir}");
            // A line holds at most one placeholder, so a single replacement of its 5 characters is
            // enough.
            if (at != std::string::npos)
            {
                text.replace(at, 5, folder.Path());
            }
            expected.emplace_back(line.first, text);
        }
        // Refusing a link does not fail the parse. The limits on nesting and element count differ:
        // they return false.
        EXPECT_TRUE(outcome.result) << cycle.name;
        EXPECT_EQ(cycle.expectedEvents, outcome.events) << cycle.name;
        EXPECT_EQ(expected, outcome.lines) << cycle.name;
    }
}

TEST(CXMLLanguageParserRobustnessTest, ExpansionBombsStopAtABound)
{
    // Templates that each instantiate the next one twice, references that
    // double a value at every redefinition, and files that each include the
    // next one twice: all would take far longer than any test allows. The
    // templates' elements stop at the element bound, the references and the
    // files at the budget.
    std::string templates = "<R>";
    // T0 would unfold to 2^30 K elements, 1,073,741,824 of them. The 30 templates stay within the
    // 32 levels allowed for nesting, so the element bound is the one that is met.
    for (int i = 0; i < 30; ++i)
    {
        const std::string next =
            i + 1 < 30 ? "<T" + std::to_string(i + 1) + "/>" : std::string("<K v=\"$p$\"/>");
        templates += "<TEMPLATE id=\"T" + std::to_string(i) + "\" p=\"x\">" + next + next + "</TEMPLATE>";
    }
    templates += "<T0/></R>";

    std::string doubling = R"(<R><VARIABLE id="a" value="0123456789abcdef"/>)";
    // Sixteen characters doubled 64 times would make 2^68.
    for (int i = 0; i < 64; ++i)
    {
        doubling += R"(<VARIABLE id="a" value="$a$$a$"/>)";
    }
    doubling += R"(<K v="$a$"/></R>)";

    CTempFolder folder;
    folder.Write("includes.xml", R"(<R><INCLUDE file="i0.xml"/></R>)");
    // The path from i0 down to i30 is 31 includes deep, one less than the depth that is refused,
    // while i30 would be opened 2^30 times.
    for (int i = 0; i < 30; ++i)
    {
        const std::string next = "<INCLUDE file=\"i" + std::to_string(i + 1) + ".xml\"/>";
        folder.Write("i" + std::to_string(i) + ".xml", "<K>" + next + next + "</K>");
    }
    folder.Write("i30.xml", "<K/>");

    const std::pair<std::string, const char*> bombs[] = {
        {folder.Write("templates.xml", templates),
         "Element limit reached: the document holds more than 10000"},
        {folder.Write("doubling.xml", doubling), "Expansion limit reached"},
        {folder.File("includes.xml"), "Expansion limit reached"},
    };
    for (const auto& bomb : bombs)
    {
        CMessageLog log;
        CXMLLanguageParser parser(&log);
        CRecordingBuilder builder(parser, {"R"});
        EXPECT_FALSE(parser.ParseFile(bomb.first.c_str())) << bomb.first;
        // One match and one error in total mean that the limit is reported once and nothing else
        // is logged at level 0. K has no handler here, but its skip messages have level 2 and are
        // not counted.
        EXPECT_EQ(1, CountContaining(log, 0, bomb.second)) << bomb.first;
        EXPECT_EQ(1, log.Count(0)) << bomb.first;
    }
}

TEST(CXMLLanguageParserRobustnessTest, TheMicroSignArrivesAsUTF8WhateverTheEncoding)
{
    const std::string expected = "U \xC2\xB5s";
    // The micro sign is U+00B5, decimal 181: one byte B5 in ISO-8859-1 and windows-1252, two bytes
    // C2 B5 in UTF-8. XML without a declaration or byte order mark is read as UTF-8.
    std::vector<std::pair<std::string, std::string>> documents = {
        {"utf-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?><U u=\"\xC2\xB5s\"/>"},
        {"undeclared", "<U u=\"\xC2\xB5s\"/>"},
        {"latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><U u=\"\xB5s\"/>"},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><U u=\"\xB5s\"/>"},
        {"character reference", "<U u=\"&#181;s\"/>"},
    };
    // The byte order mark comes first so that the reader can tell the byte order, which is that of
    // the machine running the test.
    const char16_t utf16[] = u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?><U u=\"\u00B5s\"/>";
    // The length is given because UTF-16 text contains zero bytes; the 2 bytes taken off are the
    // terminating char16_t.
    documents.push_back({"utf-16", std::string(reinterpret_cast<const char*>(utf16), sizeof(utf16) - 2)});

    CTempFolder folder;
    for (const auto& document : documents)
    {
        const CParseOutcome outcome = ParseWith(folder.Write("root.xml", document.second), {"U"});
        EXPECT_TRUE(outcome.result) << document.first;
        EXPECT_THAT(outcome.events, ElementsAre("U u=\xC2\xB5s", "/U")) << document.first;
    }
}

TEST(CXMLLanguageParserRobustnessTest, TwoThreadsParseDifferentFilesAtTheSameTime)
{
    CTempFolder folder;
    // The include supplies template T with p as 1, the instance sets p to 2 and v is a, so the id
    // becomes a2.
    folder.Write("a.xml", R"(<R><VARIABLE id="v" value="a"/><INCLUDE file="a_inc.xml"/><T p="2"/></R>)");
    folder.Write("a_inc.xml", R"(<TEMPLATE id="T" p="1"><K id="$v$$p$"/></TEMPLATE>)");
    // No template T exists in this document, so the last element must give no event. One would
    // appear if the template of the other thread's parser were visible here.
    folder.Write("b.xml", R"(<R><DEFINE><B base_type="K" id="b"/></DEFINE><B/><B/><T/></R>)");
    const int kIterations = 1000;
    // The threads just count, and the total is compared on the main thread after both have ended.
    std::atomic<int> failures{0};

    // As a current model loads on its worker while a skin of a dialect with only INCLUDE and DEFINE loads on
    // the GUI thread: both hold the library's one initialisation.
    SXMLDialect defineOnly;
    defineOnly.directives = SXMLDialect::Include | SXMLDialect::Define;
    defineOnly.substitutesDefinitions = false;
    defineOnly.endTagsInDefinitions = SXMLDialect::EEndTagsInDefinitions::Ignored;
    auto worker =
        [&](const std::string& root, const std::vector<std::string>& expected, const SXMLDialect* dialect)
    {
        // A parser is created and destroyed in each round, so the start and end of one can fall
        // into the middle of a parse in the other thread.
        for (int i = 0; i < kIterations; ++i)
        {
            CMessageLog log;
            CXMLLanguageParser parser(&log, *dialect);
            CRecordingBuilder builder(parser, {"R", "K"});
            if (!parser.ParseFile(folder.File(root).c_str()) || builder.events != expected)
            {
                ++failures;
            }
        }
    };
    std::thread first(worker, "a.xml", std::vector<std::string>{"R", "K id=a2", "/K", "/R"},
                      &SXMLDialect::Current());
    std::thread second(
        worker, "b.xml",
        std::vector<std::string>{"R", "K base_type=K id=b", "/K", "K base_type=K id=b", "/K", "/R"},
        &defineOnly);
    // The worker captures locals by reference and gets the dialect as a pointer, so both threads
    // must end before these go out of scope.
    first.join();
    second.join();
    EXPECT_EQ(0, failures.load());
}
