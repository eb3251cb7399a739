/*
 * Exercises the template store without a parser: the tests feed it the start and end calls that a
 * template body would produce, then replay the stored body into a sink. Elements are kept only
 * between an accepted BeginTemplate and its EndTemplate, and a replay starts from the template
 * found by its id. A refused definition shows in the message log and in what is absent from the
 * replay.
 */
#include "lang/CXMLTemplateStore.h"

#include "lang/IXMLElementSink.h"
#include "lang/XMLReferences.h"
#include "lang/tests/XMLTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** Records what a replay sends: "TAG name=value ..." and "/TAG". */
class CRecordingSink : public IXMLElementSink
{
public:
    void StartElement(const char* tag, CXMLAttributeList* attributes) override
    {
        std::string event = tag;
        // Without attributes the event is the bare tag, so a null list and an empty one look the
        // same in the expectations.
        for (int32_t i = 0; attributes != nullptr && i < attributes->GetCount(); ++i)
        {
            event += std::string(" ") + attributes->GetName(i) + "=" + attributes->GetValue(i);
        }
        events.push_back(event);
    }
    void EndElement(const char* tag) override { events.push_back(std::string("/") + tag); }
    std::vector<std::string> events;
};

CXMLAttributeList TemplateAttributes(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    CXMLAttributeList list;
    for (const auto& pair : pairs)
    {
        list.SetAttribute(pair.first, pair.second);
    }
    return list;
}

// The attribute list lives only for this call, so a later replay can succeed only if the store has
// kept its own copy.
void Record(CXMLTemplateStore& store, const char* tag,
            std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    const CXMLAttributeList attributes = TemplateAttributes(pairs);
    store.RecordStartElement(tag, &attributes);
}
} // namespace

// The title becomes "Gain (10)" because label comes from the instance and width from the default
// in the definition. The parameter extra works without being declared, while $global$ matches
// neither list and is passed on unchanged, without a log line. OUTSIDE arrives after EndTemplate
// and is missing from the replay.
TEST(CXMLTemplateStoreTest, RecordsTheBodyAndReplaysItWithParameters)
{
    CMessageLog log;
    CXMLTemplateStore store(&log);
    const CXMLAttributeList definition = TemplateAttributes({{"id", "ROW"}, {"label", "?"}, {"width", "10"}});
    store.BeginTemplate(&definition);
    Record(store, "GROUP", {{"title", "$label$ ($width$)"}});
    Record(store, "KNOB", {{"id", "$label$_knob"}, {"extra", "$extra$"}, {"global", "$global$"}});
    store.RecordEndElement("KNOB");
    Record(store, "TEXT", {});
    store.RecordEndElement("TEXT");
    store.RecordEndElement("GROUP");
    Record(store, "LAST", {});
    store.RecordEndElement("LAST");
    store.EndTemplate();
    Record(store, "OUTSIDE", {});

    CXMLTemplate* found = FindTemplate("ROW", store);
    ASSERT_NE(nullptr, found);
    // The id names the template and is taken out of its attributes, so it does not act as a
    // default for $id$ in the body.
    EXPECT_EQ(nullptr, found->GetAttributes().GetAttribute("id"));
    EXPECT_EQ(nullptr, FindTemplate("row", store));

    const CXMLAttributeList instance = TemplateAttributes({{"label", "Gain"}, {"extra", "E"}});
    CRecordingSink sink;
    EXPECT_TRUE(found->Instantiate(&instance, sink, kUnlimitedLength));
    EXPECT_EQ((std::vector<std::string>{"GROUP title=Gain (10)", "KNOB id=Gain_knob extra=E global=$global$",
                                        "/KNOB", "TEXT", "/TEXT", "/GROUP", "LAST", "/LAST"}),
              sink.events);
    EXPECT_EQ(0, log.CountAll());

    CRecordingSink limited;
    // When the limit is too small the call returns false and the sink receives nothing, not even
    // the start of GROUP.
    EXPECT_FALSE(found->Instantiate(&instance, limited, 5));
    EXPECT_TRUE(limited.events.empty());
}

TEST(CXMLTemplateStoreTest, MissingOrTakenIdsRecordNothing)
{
    CMessageLog log;
    CXMLTemplateStore store(&log);
    const CXMLAttributeList first = TemplateAttributes({{"id", "T"}});
    store.BeginTemplate(&first);
    Record(store, "A", {});
    // An end tag too many closes the template's own root; nothing more is recorded into it.
    store.RecordEndElement("A");
    store.RecordEndElement("T");
    Record(store, "STRAY", {});
    store.EndTemplate();

    // Without an id there is no template to record into, so B is dropped. The same happens to C
    // below, where the id T is already taken and the first body is kept.
    const CXMLAttributeList anonymous = TemplateAttributes({{"name", "x"}});
    store.BeginTemplate(&anonymous);
    Record(store, "B", {});
    store.RecordEndElement("B");
    store.EndTemplate();

    store.BeginTemplate(&first);
    Record(store, "C", {});
    store.RecordEndElement("C");
    store.EndTemplate();
    // A null attribute list is reported like a missing id.
    store.BeginTemplate(nullptr);

    EXPECT_EQ((LogLines{{0, "name attribute missing in template definition."},
                        {0, "'T': template already defined."},
                        {0, "name attribute missing in template definition."}}),
              LinesOf(log));
    CRecordingSink sink;
    ASSERT_NE(nullptr, FindTemplate("T", store));
    EXPECT_TRUE(FindTemplate("T", store)->Instantiate(nullptr, sink, kUnlimitedLength));
    EXPECT_EQ((std::vector<std::string>{"A", "/A"}), sink.events);

    // Clear also works here while the refused definition above has had no EndTemplate.
    store.Clear();
    EXPECT_EQ(nullptr, FindTemplate("T", store));
}

TEST(CXMLTemplateStoreTest, AnEndedDefinitionNeverRecordsIntoAnotherTemplate)
{
    // A template definition that ends while one of its elements is still open
    // (its end tag arrived inside that element) must not leave the element
    // open for the next, refused definition to record into.
    CMessageLog log;
    CXMLTemplateStore store(&log);
    const CXMLAttributeList first = TemplateAttributes({{"id", "A"}});
    store.BeginTemplate(&first);
    Record(store, "X", {});
    store.EndTemplate();
    store.BeginTemplate(&first);
    Record(store, "INTRUDER", {});
    store.RecordEndElement("INTRUDER");
    store.EndTemplate();

    CRecordingSink sink;
    EXPECT_TRUE(FindTemplate("A", store)->Instantiate(nullptr, sink, kUnlimitedLength));
    // The end of X was not recorded, yet the replay sends it: end events come from the stored
    // element itself, so a replay stays balanced.
    EXPECT_EQ((std::vector<std::string>{"X", "/X"}), sink.events);
}

// No end call comes between the starts, so each N becomes the child of the one before, 200000
// levels deep. Code that called itself once per level, in replay or deletion, could exhaust the
// stack.
TEST(CXMLTemplateStoreTest, VeryDeepBodiesReplayAndDeleteWithoutDeepRecursion)
{
    // The store accepts a null log; nothing in this test gives it a reason to write a message.
    CXMLTemplateStore store(nullptr);
    const CXMLAttributeList definition = TemplateAttributes({{"id", "DEEP"}});
    store.BeginTemplate(&definition);
    const int depth = 200000;
    for (int i = 0; i < depth; ++i)
    {
        Record(store, "N", {});
    }
    for (int i = 0; i < depth; ++i)
    {
        store.RecordEndElement("N");
    }
    store.EndTemplate();

    // Counts instead of storing text, as the replay sends 400000 events.
    class CCountingSink : public IXMLElementSink
    {
    public:
        void StartElement(const char*, CXMLAttributeList*) override { ++starts; }
        void EndElement(const char*) override { ++ends; }
        int starts = 0;
        int ends = 0;
    } sink;
    EXPECT_TRUE(FindTemplate("DEEP", store)->Instantiate(nullptr, sink, kUnlimitedLength));
    EXPECT_EQ(depth, sink.starts);
    EXPECT_EQ(depth, sink.ends);
    // Deletes the deep tree inside the test body, after the replay has been checked.
    store.Clear();
}
