/*
 * Checks how CXMLLanguageParser turns XML files into calls on registered handlers. The parsing
 * tests write small files into a temporary folder, parse the root one and compare two traces: the
 * start and end events that a recording builder saw, and the lines left in the message log.
 * Attribute order is part of the event text, so the order in which inherited attributes are merged
 * is fixed here too. Handler registration and path lookup leave no such events, so the last two
 * tests call the parser directly or from inside a handler.
 */
#include "lang/CXMLLanguageParser.h"

#include "lang/CMemberElementHandler.h"
#include "lang/tests/XMLTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace
{
// Builds a new parser and builder on each call, so nothing carries over between calls except the
// caller's log, which keeps growing until it is cleared. The result pointer may be null when the
// return value of ParseFile is not needed, and an empty rootName switches the root check off.
std::vector<std::string> Parse(const CTempFolder& folder, const std::string& root, CMessageLog& log,
                               bool* result = nullptr, const char* rootName = "SKIN")
{
    CXMLLanguageParser parser(&log);
    // Any other tag must be a directive, a template or a definition that leads to one of these
    // four; otherwise it is logged as skipped.
    CRecordingBuilder builder(parser, {"SKIN", "KNOB", "TEXT", "IMAGE"});
    parser.m_rootElementName.Assign(rootName);
    const bool parsed = parser.ParseFile(folder.File(root).c_str());
    if (result != nullptr)
    {
        *result = parsed;
    }
    return builder.events;
}
} // namespace

// A defined tag is followed through base_type until a handled tag is reached: BIG_KNOB leads to
// KNOB_BASE and then to KNOB. The element's own attributes come first, then those of the nearest
// definition, then those of its base, and the first value for a name wins. So size is 64 rather
// than 32, base_type stays KNOB_BASE, and only style comes from the far end of the chain.
TEST(CXMLLanguageParserTest, DirectivesAcrossIncludedFilesGiveTheExpectedElements)
{
    CTempFolder folder;
    // The two INCLUDE_ONCE lines differ only in their slash and must count as the same file.
    // MYSTERY has no handler, so its own start and end are dropped while the KNOB inside it is
    // still reported; the same rule lets the directives inside COMMON take effect.
    folder.Write("root.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<SKIN>
  <VARIABLE id="color" value="#FF8000"/>
  <INCLUDE file="defs/definitions.xml"/>
  <INCLUDE_ONCE file="parts/common.xml"/>
  <INCLUDE_ONCE file="parts\common.xml"/>
  <BIG_KNOB id="k1" image="$knob_image$"/>
  <PANEL_ROW label="Gain" undeclared="extra"/>
  <MYSTERY x="1"><KNOB id="inner"/></MYSTERY>
</SKIN>
)");
    folder.Write("defs/definitions.xml", R"(<DEFINE>
  <KNOB_BASE base_type="KNOB" size="32" style="round"/>
  <BIG_KNOB base_type="KNOB_BASE" size="64" color="$color$"/>
</DEFINE>
)");
    // The caller replaces the default of label with Gain, width keeps its default of 100, and
    // undeclared is filled in from the caller although the template does not list it. The names
    // color and knob_image are not parameters, so they fall through to the document's variables.
    folder.Write("parts/common.xml", R"(<COMMON>
  <VARIABLE id="knob_image" value="images/knob.bmp"/>
  <TEMPLATE id="PANEL_ROW" label="?" width="100">
    <TEXT text="$label$" width="$width$" note="$undeclared$">
      <IMAGE file="$knob_image$"/>
    </TEXT>
    <KNOB id="$label$_knob" color="$color$"/>
  </TEMPLATE>
</COMMON>
)");
    CMessageLog log;
    bool result = false;
    const auto events = Parse(folder, "root.xml", log, &result);

    EXPECT_TRUE(result);
    EXPECT_THAT(
        events,
        ElementsAre("SKIN",
                    "KNOB id=k1 image=images/knob.bmp base_type=KNOB_BASE size=64 color=#FF8000 style=round",
                    "/KNOB", "TEXT text=Gain width=100 note=extra", "IMAGE file=images/knob.bmp", "/IMAGE",
                    "/TEXT", "KNOB id=Gain_knob color=#FF8000", "/KNOB", "KNOB id=inner", "/KNOB", "/SKIN"));
    // The INCLUDE_ONCE file is read once: read twice, its VARIABLE and TEMPLATE would complain.
    EXPECT_THAT(LinesOf(log), ElementsAre(std::make_pair(2, std::string("Skipping 'COMMON': unknown tag")),
                                          std::make_pair(2, std::string("Skipping 'MYSTERY': unknown tag"))));
}

// The first line reads a.xml, the second skips it, and the plain INCLUDE reads it again
// regardless. b.xml is itself pulled in by INCLUDE_ONCE, so it is not read on that second pass and
// the second KNOB has no TEXT child.
TEST(CXMLLanguageParserTest, IncludeOnceThenIncludeReadsTheFileAgainAndIncludesAreRelativeToTheRoot)
{
    CTempFolder folder;
    folder.Write("root.xml", R"(<SKIN>
  <INCLUDE_ONCE file="sub/a.xml"/>
  <INCLUDE_ONCE file="sub/a.xml"/>
  <INCLUDE file="sub/a.xml"/>
</SKIN>)");
    // Paths inside an included file still start at the root file's folder.
    folder.Write("sub/a.xml", R"(<KNOB id="a"><INCLUDE_ONCE file="sub/b.xml"/></KNOB>)");
    folder.Write("sub/b.xml", R"(<TEXT id="b"/>)");
    CMessageLog log;
    const auto events = Parse(folder, "root.xml", log);
    EXPECT_THAT(events, ElementsAre("SKIN", "KNOB id=a", "TEXT id=b", "/TEXT", "/KNOB", "KNOB id=a", "/KNOB",
                                    "/SKIN"));
    EXPECT_EQ(0, log.CountAll());
}

TEST(CXMLLanguageParserTest, FileNamesWrittenWithAnotherCaseStillResolve)
{
    CTempFolder folder;
    // Folder and file name both differ in case from the names on disk, and the separator is a
    // backslash. On a case-sensitive file system, opening the path as written would fail.
    folder.Write("root.xml", R"(<SKIN><INCLUDE file="Parts\Common.XML"/></SKIN>)");
    folder.Write("parts/common.xml", R"(<KNOB id="found"/>)");
    CMessageLog log;
    const auto events = Parse(folder, "root.xml", log);
    EXPECT_THAT(events, ElementsAre("SKIN", "KNOB id=found", "/KNOB", "/SKIN"));
    EXPECT_EQ(0, log.CountAll());
}

// One parser reads both files, unlike in Parse, so state it failed to reset would show in the
// second run: $v$ would become 1, MY_KNOB a KNOB and T a TEXT. The IMAGE event shows that the
// record of files already included is reset as well.
TEST(CXMLLanguageParserTest, VariablesDefinitionsAndTemplatesDoNotOutliveAParse)
{
    CTempFolder folder;
    folder.Write("first.xml", R"(<SKIN>
  <VARIABLE id="v" value="1"/>
  <DEFINE><MY_KNOB base_type="KNOB" size="3"/></DEFINE>
  <TEMPLATE id="T"><TEXT/></TEMPLATE>
  <INCLUDE_ONCE file="inc.xml"/>
</SKIN>)");
    folder.Write("second.xml", R"(<SKIN>
  <KNOB value="$v$"/><MY_KNOB/><T/>
  <INCLUDE_ONCE file="inc.xml"/>
</SKIN>)");
    folder.Write("inc.xml", R"(<IMAGE/>)");
    CMessageLog log;
    CXMLLanguageParser parser(&log);
    CRecordingBuilder builder(parser, {"SKIN", "KNOB", "TEXT", "IMAGE"});
    EXPECT_TRUE(parser.ParseFile(folder.File("first.xml").c_str()));
    // The builder goes on appending across parses, so the first file's events are dropped before
    // the second run.
    builder.events.clear();
    EXPECT_TRUE(parser.ParseFile(folder.File("second.xml").c_str()));
    EXPECT_THAT(builder.events, ElementsAre("SKIN", "KNOB value=$v$", "/KNOB", "IMAGE", "/IMAGE", "/SKIN"));
    EXPECT_THAT(LinesOf(log), ElementsAre(std::make_pair(2, std::string("Skipping 'MY_KNOB': unknown tag")),
                                          std::make_pair(2, std::string("Skipping 'T': unknown tag"))));
}

TEST(CXMLLanguageParserTest, DefinitionAndTemplateEdgeCases)
{
    CTempFolder folder;
    // WIDE is defined before the variable named later exists, yet its use gives later=X, because
    // references in a definition are resolved when the tag is used. The second GONE replaces the
    // first as a whole instead of merging with it: base_type is lost, so the tag no longer leads
    // to a handler.
    folder.Write("root.xml", R"(<SKIN>
  <VARIABLE id="late" value="L"/>
  <DEFINE>
    <WIDE base_type="KNOB" width="200" ref="$late$" later="$later$"/>
    <GONE base_type="KNOB" a="1"/>
  </DEFINE>
  <VARIABLE id="later" value="X"/>
  <WIDE width="5"/>
  <WIDE/>
  <DEFINE><GONE a="2"/></DEFINE>
  <GONE/>
  <UNDEFINE><WIDE/></UNDEFINE>
  <WIDE/>
  <VARIABLE id="empty"/>
  <TEXT t="a$empty$b" u="$a$b$" v="cost $5 and $late$" w="$nothing$"/>
  <TEMPLATE id="OUTER" p="o"><INNER q="$p$"/></TEMPLATE>
  <TEMPLATE id="INNER" q="default"><KNOB q="$q$" p="$p$"/></TEMPLATE>
  <OUTER/>
</SKIN>)");
    CMessageLog log;
    const auto events = Parse(folder, "root.xml", log);
    // A variable without a value counts as empty, so a$empty$b becomes ab, while an unknown name
    // keeps its dollar signs. In "cost $5 and $late$" the first dollar sign opens no known name,
    // and the search goes on, so $late$ still becomes L. INNER is expanded although it is declared
    // after OUTER, and gets q=o from it, but OUTER's p is not visible inside INNER and stays $p$.
    EXPECT_THAT(events, ElementsAre("SKIN", "KNOB width=5 base_type=KNOB ref=L later=X", "/KNOB",
                                    "KNOB base_type=KNOB width=200 ref=L later=X", "/KNOB",
                                    "TEXT t=ab u=$a$b$ v=cost $5 and L w=$nothing$", "/TEXT",
                                    "KNOB q=o p=$p$", "/KNOB", "/SKIN"));
    EXPECT_THAT(
        LinesOf(log),
        ElementsAre(std::make_pair(1, std::string("GONE: this element has already been defined. The new "
                                                  "definition overrides the previous one.")),
                    std::make_pair(2, std::string("Skipping 'GONE': unknown tag")),
                    std::make_pair(2, std::string("Skipping 'WIDE': unknown tag"))));
}

// Only the start of a refused definition is held back, so /KNOB arrives without a matching start
// and an end handler must cope with that. The later KNOB carries no base_type, which shows that
// the refused definition was not stored. Directive names such as VARIABLE are reserved in the same
// way as handled tags.
TEST(CXMLLanguageParserTest, ElementsInsideDefineThatNameHandlersAreRefusedButTheirEndsStillArrive)
{
    CTempFolder folder;
    folder.Write("root.xml",
                 R"(<SKIN><DEFINE><KNOB base_type="TEXT"/><VARIABLE id="x"/></DEFINE><KNOB/></SKIN>)");
    CMessageLog log;
    const auto events = Parse(folder, "root.xml", log);
    EXPECT_THAT(events, ElementsAre("SKIN", "/KNOB", "KNOB", "/KNOB", "/SKIN"));
    EXPECT_THAT(
        LinesOf(log),
        ElementsAre(
            std::make_pair(0, std::string("KNOB: you cannot redefine reserved elements. Please choose "
                                          "another name for your definition")),
            std::make_pair(0, std::string("VARIABLE: you cannot redefine reserved elements. Please "
                                          "choose another name for your definition"))));
}

// The root check reports but does not stop the parse: events keep arriving after either message. A
// wrong root and a root tag found further down are two separate complaints, and wrong.xml triggers
// both.
TEST(CXMLLanguageParserTest, RootCheck)
{
    CTempFolder folder;
    folder.Write("wrong.xml", R"(<OTHER><SKIN/><KNOB/></OTHER>)");
    folder.Write("nested.xml", R"(<SKIN><INCLUDE file="inc.xml"/></SKIN>)");
    folder.Write("inc.xml", R"(<SKIN/>)");

    CMessageLog log;
    EXPECT_THAT(Parse(folder, "wrong.xml", log), ElementsAre("SKIN", "/SKIN", "KNOB", "/KNOB"));
    EXPECT_THAT(LinesOf(log),
                ElementsAre(std::make_pair(0, std::string("Invalid file: root element must be 'SKIN'")),
                            std::make_pair(2, std::string("Skipping 'OTHER': unknown tag")),
                            std::make_pair(0, std::string("Invalid file: 'SKIN' is reserved for root "
                                                          "element"))));
    log.Clear();
    // SKIN is the outermost element of inc.xml, but the check looks at the whole document, where
    // it is nested.
    EXPECT_THAT(Parse(folder, "nested.xml", log), ElementsAre("SKIN", "SKIN", "/SKIN", "/SKIN"));
    EXPECT_THAT(LinesOf(log),
                ElementsAre(std::make_pair(0, std::string("Invalid file: 'SKIN' is reserved for root "
                                                          "element"))));
    log.Clear();
    // With an empty root name neither complaint is made, not even for the nested SKIN.
    Parse(folder, "wrong.xml", log, nullptr, "");
    EXPECT_THAT(LinesOf(log), ElementsAre(std::make_pair(2, std::string("Skipping 'OTHER': unknown tag"))));
}

namespace
{
// OnStart takes the attribute list and OnEnd takes nothing, so the same handler template is used
// with both forms of callback.
class CCountingTarget
{
public:
    void OnStart(const IXMLAttributeList*) { ++starts; }
    void OnEnd() { ++ends; }
    int starts = 0;
    int ends = 0;
};
} // namespace

TEST(CXMLLanguageParserTest, RegisteringATagTwiceKeepsTheFirstHandler)
{
    CMessageLog log;
    CXMLLanguageParser parser(&log);
    CCountingTarget first;
    CCountingTarget second;
    typedef CMemberElementHandler<CCountingTarget> Handler;
    EXPECT_TRUE(parser.RegisterStartHandler("X", new Handler(&first, &CCountingTarget::OnStart)));
    EXPECT_FALSE(parser.RegisterStartHandler("X", new Handler(&second, &CCountingTarget::OnStart)));
    EXPECT_TRUE(parser.RegisterEndHandler("X", new Handler(&first, &CCountingTarget::OnEnd)));
    // Directive names are taken from the outset, for start and end handlers alike, and a null name
    // is refused too.
    EXPECT_FALSE(parser.RegisterStartHandler("INCLUDE", new Handler(&second, &CCountingTarget::OnStart)));
    EXPECT_FALSE(parser.RegisterEndHandler("TEMPLATE", new Handler(&second, &CCountingTarget::OnEnd)));
    EXPECT_FALSE(parser.RegisterStartHandler(nullptr, new Handler(&second, &CCountingTarget::OnStart)));

    CXMLAttributeList attributes;
    parser.StartElement("X", &attributes);
    parser.EndElement("X");
    // A null attribute list still reaches the start handler, which makes two starts against one
    // end.
    parser.StartElement("X", nullptr);
    EXPECT_EQ(2, first.starts);
    EXPECT_EQ(1, first.ends);
    EXPECT_EQ(0, second.starts + second.ends);
}

TEST(CXMLLanguageParserTest, PathAttributes)
{
    CTempFolder folder;
    folder.Write("skin.xml", R"(<SKIN/>)");
    // Empty files are enough, as the lookups below depend on which names exist. There is no
    // other.bmp and no images/button.bmp.
    folder.Write("images/knob_hover.bmp", "");
    folder.Write("images/knob.bmp", "");
    folder.Write("images/Button_down_on.bmp", "");

    CMessageLog log;
    CXMLLanguageParser parser(&log);
    CTextString root(folder.Path().c_str());
    root.Append("/");

    CXMLAttributeList attributes;
    attributes.SetAttribute("image", "images\\knob.bmp");
    attributes.SetAttribute("image_pushed", "other.bmp");
    attributes.SetAttribute("button", "images/button.bmp");
    attributes.SetAttribute("abs", "/x/y.bmp");

    CTextString path("untouched");
    // Base and value are joined by exactly one slash, whichever side brings its own: "/base/" and
    // "/x/y.bmp" give "/base/x/y.bmp", so a leading slash does not leave the base. Backslashes
    // become slashes, and an empty base adds nothing in front.
    EXPECT_TRUE(GetPathAttribute(&attributes, "image", "/base", path));
    EXPECT_STREQ("/base/images/knob.bmp", path.GetText());
    EXPECT_TRUE(GetPathAttribute(&attributes, "abs", "/base/", path));
    EXPECT_STREQ("/base/x/y.bmp", path.GetText());
    EXPECT_TRUE(GetPathAttribute(&attributes, "image", "", path));
    EXPECT_STREQ("images/knob.bmp", path.GetText());
    // A missing attribute leaves the output as it was, so path still holds the previous result.
    EXPECT_FALSE(GetPathAttribute(&attributes, "missing", "/base", path));
    EXPECT_STREQ("images/knob.bmp", path.GetText());

    // The root folder is set only while ParseFile runs: the builders call these from their handlers.
    class CProbe : public IElementHandler
    {
    public:
        CProbe(CXMLLanguageParser& parser, const CXMLAttributeList& attributes)
            : m_parser(parser), m_attributes(attributes)
        {
        }
        void Handle(const IXMLAttributeList*) override
        {
            CTextString path;
            // Takes path by reference, so it sees what the lookup wrote whichever argument is
            // evaluated first. A lookup that returns false is stored as "-", whatever path holds.
            auto record = [this](bool found, const CTextString& path)
            { results.push_back(found ? std::string(path.GetText()) : std::string("-")); };
            // The attribute image_pushed is set, so its value is used even though that file does
            // not exist.
            record(m_parser.GetPathAttributeWithSuffix(&m_attributes, "image", "_pushed", "_hover", path),
                   path);
            // There is no image_focus, so the name is built from image: the suffix goes before the
            // extension and knob.bmp becomes knob_hover.bmp.
            record(m_parser.GetPathAttributeWithSuffix(&m_attributes, "image", "_focus", "_hover", path),
                   path);
            const char* hover[] = {"image", "_hover"};
            // The parts are joined into the attribute name image_hover, which is not set, and this
            // lookup does not turn to file names.
            record(m_parser.GetJoinedPathAttribute(&m_attributes, TArray<const char*>(2, hover), path), path);
            record(m_parser.FindExistingPathAttribute(&m_attributes, TArray<const char*>(2, hover), path),
                   path);
            record(m_parser.FindPathAttribute(&m_attributes, TArray<const char*>(2, hover), path), path);
            const char* missing[] = {"image", "_missing"};
            record(m_parser.FindExistingPathAttribute(&m_attributes, TArray<const char*>(2, missing), path),
                   path);
            // No knob_missing.bmp exists. The lookup before this one fails for that reason, while
            // this one falls back to the plain value of image.
            record(m_parser.FindPathAttribute(&m_attributes, TArray<const char*>(2, missing), path), path);
            const char* name[] = {"button", nullptr};
            const char* suffixes[] = {"_down", "_on"};
            // The suffixes are added in order, giving button_down_on.bmp, and the result carries
            // the spelling found on disk, with a capital B. The length of 1 keeps the null entry
            // out of the array.
            record(m_parser.FindPathAttribute(&m_attributes, TArray<const char*>(1, name),
                                              TArray<const char*>(2, suffixes), path),
                   path);
            record(m_parser.FileExists(""), path);
        }
        std::vector<std::string> results;

    private:
        CXMLLanguageParser& m_parser;
        const CXMLAttributeList& m_attributes;
    };
    auto* probe = new CProbe(parser, attributes);
    parser.RegisterStartHandler("SKIN", probe);
    EXPECT_TRUE(parser.ParseFile(folder.File("skin.xml").c_str()));
    const std::string base = folder.Path() + "/";
    EXPECT_THAT(probe->results,
                ElementsAre(base + "other.bmp", base + "images/knob_hover.bmp", "-",
                            base + "images/knob_hover.bmp", base + "images/knob_hover.bmp", "-",
                            base + "images/knob.bmp", base + "images/Button_down_on.bmp", "-"));
}
