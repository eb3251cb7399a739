/*
 * Checks how a table of element binders drives the XML parser: which binder gets each start and
 * end, which attributes it is shown, and which paths and document sizes are refused. Tests that
 * dispatch elements fill a table with Add, register it on a parser together with a context object,
 * then parse text held in memory. The binders write what they receive into that context, so the
 * expected lists prove the order of calls as well as their content. RegisterOn has to come before
 * ParseText.
 */
#include "lang/TElementTable.h"

#include "lang/TWithAttributes.h"

#include "lang/tests/XMLTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAre;

namespace
{
struct CJournal
{
    std::vector<std::string> events;
};

/** Records its start with one attribute's value, and its end when it has one. */
class CRecordingBinder : public IElementBinder<CJournal>
{
public:
    CRecordingBinder(const char* name, bool hasEnd) : m_name(name), m_hasEnd(hasEnd) {}
    void Start(CJournal& journal, const IXMLAttributeList* attributes) const override
    {
        const char* id = attributes->GetAttribute("id");
        // A null id becomes an empty string, as appending a null pointer to a std::string is
        // undefined. ALIAS, which has no attributes, is thus recorded as "alias()".
        journal.events.push_back(m_name + "(" + (id != nullptr ? id : "") + ")");
        std::unique_ptr<TIterator<const char*>> names(attributes->CreateNameIterator());
        // First() is false when there are no names, so an element without attributes adds nothing
        // to its entry.
        for (bool more = names->First(); more; more = names->Next())
        {
            journal.events.back() += std::string(" ") + names->Current();
        }
    }
    /** It walks every name. */
    AttributeNames Attributes() const override { return {"*"}; }
    bool HasEnd() const override { return m_hasEnd; }
    void End(CJournal& journal) const override { journal.events.push_back("/" + m_name); }

private:
    std::string m_name;
    bool m_hasEnd;
};
} // namespace

TEST(TElementTableTest, EveryElementIsDispatchedToItsBinderAndOnlyBindersWithAnEndGetEndHandlers)
{
    TElementTable<CJournal> table;
    table.Add("ROOT", new CRecordingBinder("root", true));
    table.Add("ITEM", new CRecordingBinder("item", false));
    table.Add("ALIAS", new CRecordingBinder("alias", true));
    // A tag added twice keeps its first binder, as the parser keeps its first handler.
    table.Add("ITEM", new CRecordingBinder("second item", true));
    // The duplicate is counted too: four Add calls give four entries. That the first ITEM wins
    // shows in the events below, where "item" appears and neither "second item" nor "/item" does.
    ASSERT_EQ(4, table.GetCount());
    EXPECT_STREQ("ALIAS", table.GetTag(2));

    CMessageLog log;
    CXMLLanguageParser parser(&log);
    CJournal journal;
    table.RegisterOn(parser, journal);
    const std::string text = R"(<ROOT id="r"><ITEM id="a"/><ALIAS><ITEM id="b"/></ALIAS><OTHER/></ROOT>)";
    ASSERT_TRUE(parser.ParseText(text.data(), text.size(), "/virtual/skin.xml")) << LinesOf(log).size();
    EXPECT_THAT(journal.events,
                ElementsAre("root(r) id", "item(a) id", "alias()", "item(b) id", "/alias", "/root"));
    // An unknown tag is only logged, at level 2; the parse above still succeeded.
    EXPECT_THAT(LinesOf(log), ElementsAre(LogLines::value_type{2, "Skipping 'OTHER': unknown tag"}));
}

TEST(TElementTableTest, AnInMemoryDocumentReadsItsNamesInItsVirtualFolderAndStaysInsideIt)
{
    CTempFolder folder;
    folder.Write("skin/parts/panel.xml",
                 R"(<PANEL image="knob.bmp" up="../top.bmp" out="../../outside.bmp"/>)");
    folder.Write("skin/parts/knob.bmp", "");
    folder.Write("skin/parts/knob_hover.bmp", "");
    folder.Write("skin/top.bmp", "");
    // This file and evil.xml do exist, but above skin/, so a refusal comes from where they lie and
    // not from a missing file.
    folder.Write("outside.bmp", "");
    folder.Write("evil.xml", R"(<PANEL image="x"/>)");

    struct CProbe
    {
        CXMLLanguageParser* parser;
        std::vector<std::string> found;
    };
    class CProbeBinder : public IElementBinder<CProbe>
    {
    public:
        void Start(CProbe& probe, const IXMLAttributeList* attributes) const override
        {
            // A failed lookup is recorded as "-", whatever the reused path variable then holds.
            // Because path is taken by reference, its text is read after the lookup has filled it,
            // in whichever order the arguments are evaluated.
            auto record = [&probe](bool found, const CTextString& path)
            { probe.found.push_back(found ? path.GetText() : "-"); };
            CTextString path;
            // The panel has no image_hover attribute. The path found is made from image="knob.bmp"
            // by putting the suffix before the extension, which gives knob_hover.bmp.
            const char* hover[] = {"image", "_hover"};
            record(probe.parser->FindPathAttribute(attributes, TArray<const char*>(2, hover), path), path);
            // From skin/parts/, "../../outside.bmp" climbs out of skin/ and is refused.
            // "parts/../top.bmp" stays inside and comes back shortened to top.bmp. An absolute
            // path is refused.
            const char* names[][1] = {{"up"}, {"out"}, {"abs"}, {"back"}};
            for (const auto& name : names)
            {
                record(probe.parser->GetJoinedPathAttribute(attributes, TArray<const char*>(1, name), path),
                       path);
            }
        }
        AttributeNames Attributes() const override { return {"image*", "up", "out", "abs", "back"}; }
    };
    TElementTable<CProbe> table;
    table.Add("PANEL", new CProbeBinder);

    CMessageLog log;
    CXMLLanguageParser parser(&log);
    CProbe probe{&parser, {}};
    table.RegisterOn(parser, probe);
    const std::string root = folder.Path() + "/skin/";
    // Names written in the included file resolve in its own folder; '\' reads as '/'.
    const std::string text = R"(<SKIN><INCLUDE file="parts\panel.xml"/>)"
                             R"(<PANEL up="parts/knob.bmp" abs="/etc/passwd" back="parts/../top.bmp"/>)"
                             R"(<INCLUDE file="../evil.xml"/></SKIN>)";
    // No skin.xml is written: the name passed only supplies the folder. The refused include is
    // logged at level 0, yet the parse returns true.
    EXPECT_TRUE(parser.ParseText(text.data(), text.size(), (root + "skin.xml").c_str()));
    // Per element: image's hover state, then up, out, abs and back.
    EXPECT_THAT(probe.found, ElementsAre(root + "parts/knob_hover.bmp", root + "top.bmp", "-", "-", "-", //
                                         "-", root + "parts/knob.bmp", "-", "-", root + "top.bmp"));
    EXPECT_EQ(1, CountContaining(log, 0, "evil.xml: the file lies outside the folder of the document"));

    // Too large a document is refused before it is read.
    CMessageLog refusedLog;
    CXMLLanguageParser refusing(&refusedLog);
    refusing.m_rootElementName.Assign("SKIN");
    // The size claims far more bytes than text holds, which works only because the refusal comes
    // before any byte is read. One byte over 16 MB is reported as 17, so the message rounds up.
    EXPECT_FALSE(refusing.ParseText(text.data(), CXMLLanguageParser::kMaxDocumentSize + 1, "/v/skin.xml"));
    EXPECT_EQ(1,
              CountContaining(refusedLog, 0, "Skin file too large (17 MB, the limit is 16 MB): /v/skin.xml"));
}

TEST(TElementTableTest, ABinderSeesOnlyTheAttributesItsRevisionAcceptsAndKeepsItsEnd)
{
    // The binders read everything; the revision accepts size and the thumb's names but thumb_x, and
    // the meter's id. An attribute the binders learn later (loop) stays out.
    TElementTable<CJournal> table;
    table.Add("KNOB", new TWithAttributes<CJournal>(new CRecordingBinder("knob", true), {"size", "thumb*"},
                                                    {"thumb_x"}));
    table.Add("METER", new TWithAttributes<CJournal>(new CRecordingBinder("meter", false), {"id"}));

    CMessageLog log;
    CXMLLanguageParser parser(&log);
    CJournal journal;
    table.RegisterOn(parser, journal);
    const std::string text =
        R"(<KNOB id="k" loop="false" thumb="t" thumb_x="x" size="3" thum="t"><METER id="m" loop="1"/></KNOB>)";
    ASSERT_TRUE(parser.ParseText(text.data(), text.size(), "/virtual/skin.xml"));
    // KNOB's id is not accepted, so the binder reads null and records "knob()". The names left
    // keep document order, thumb before size; "thum" is too short for thumb*. The wrapper passes
    // HasEnd through, hence "/knob" but no "/meter".
    EXPECT_THAT(journal.events, ElementsAre("knob() thumb size", "meter(m) id", "/knob"));
}

TEST(TElementTableTest, AReadOfANameTheBinderDoesNotDeclareStopsTheProgram)
{
    CXMLAttributeList attributes;
    attributes.SetAttribute("id", "k");
    attributes.SetAttribute("undeclared", "1");
    const AttributeNames declared = {"id", "image*"};
    const CCheckedAttributeReads checked(attributes, declared, "CKnob");
    EXPECT_STREQ("k", checked.GetAttribute("id"));
    // A declared name that the list lacks gives null as usual; image* covers image_hover.
    EXPECT_EQ(nullptr, checked.GetAttribute("image_hover"));
    // EXPECT_DEATH runs the read in a child process and matches its error output, so the test
    // itself goes on.
    EXPECT_DEATH(checked.GetAttribute("undeclared"),
                 "CKnob reads the attribute 'undeclared', which it does not declare");
}
