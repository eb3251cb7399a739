/*
 * Runs a table of small skins through the XML parser and compares what comes out with what each
 * case expects. For every case and every dialect it lists, the files are written to a new folder,
 * the first is parsed, and three things are checked: the result, the sequence of element events
 * and the log lines. Cases that list several dialects state what these share; where dialects
 * differ, the same or a similar skin appears in separate cases. A new behaviour is covered by
 * adding a case, without touching the test body.
 */
#include "generations/early2007/gui/Early2007SkinLanguage.h"
#include "generations/older/gui/OlderSkinLanguage.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/tests/XMLTestSupport.h"

#include <gtest/gtest.h>

// What the older and early-2007 skin readers do differently from the
// current engine, each case read under the dialects it names.

namespace
{
// The cases are brace-initialised by position, so the order of these fields must match the order
// of values in DialectCases.
struct SDialectCase
{
    const char* name;
    // The case runs once for each of these, with the same expectations, so a dialect that behaves
    // differently needs a case of its own.
    std::vector<const SXMLDialect*> dialects;
    /** Relative to the test folder; the first one is parsed. "{dir}" in a line stands for the folder. */
    std::vector<std::pair<std::string, std::string>> files;
    // An error can be logged while the result stays true: a wrong root element is reported and the
    // skin is still read.
    bool expectedResult;
    // A start tag is written as its name and attributes, "IMAGE id=u", and an end tag as "/IMAGE".
    // A start without its end is meaningful too: it shows where a malformed file stopped.
    std::vector<std::string> expectedEvents;
    // Each line pairs a level with its text. In these cases 0 goes with errors, 1 with warnings
    // such as a redefinition, and 2 with skipped unknown tags.
    LogLines expectedLines;
};

// The cases store these pointers, and the test picks the trace suffix by comparing addresses, not
// contents.
const SXMLDialect* const kOlder = &older::XMLDialect();
const SXMLDialect* const kEarly = &early2007::XMLDialect();
const SXMLDialect* const kCurrent = &SXMLDialect::Current();

// Two cases read this same text, so their differences come from the dialect alone. The older one
// leaves width="$w$" as it is and reads the image inside TEMPLATE on the spot. The early-2007 one
// gives width=20 and delivers that image only where T is used, after the width image.
const char kDirectivesSkin[] = R"(<ROW>
  <SKIN/><skin/>
  <UNDEFINE><IMAGE id="u"/></UNDEFINE>
  <INCLUDE_ONCE file="x.xml"><IMAGE id="o"/></INCLUDE_ONCE>
  <IMAGE_ACTIVATE_BUTTON><IMAGE id="a"/></IMAGE_ACTIVATE_BUTTON>
  <VARIABLE id="w" value="20"/>
  <TEMPLATE id="T"><IMAGE id="t"/></TEMPLATE>
  <IMAGE width="$w$"/><T/>
</ROW>)";

// INCLUDE and DEFINE are each defined twice, across separate DEFINE blocks, to bring out one
// redefinition warning apiece. The last line then shows that BOX became an IMAGE with w=3 and that
// INCLUDE still reads a file.
const char kDefinitionsSkin[] = R"(<SKIN>
  <DEFINE><INCLUDE base_type="IMAGE"/><IMAGE base_type="ROW"/><BOX base_type="IMAGE" w="3"><ROW/></BOX></DEFINE>
  <DEFINE><INCLUDE base_type="ROW"/><DEFINE base_type="ROW"/></DEFINE>
  <DEFINE><DEFINE base_type="IMAGE"/></DEFINE>
  <BOX/><INCLUDE file="leaf.xml"/>
</SKIN>)";

// The log is compared as whole strings, so the wording here and in the next two helpers must match
// the parser's messages exactly.
std::string Skipping(const char* tag)
{
    return std::string("Skipping '") + tag + "': unknown tag";
}

// Expected for names that have a handler, here IMAGE and ROW, even when the name is nested inside
// another definition, as ROW is within BOX.
std::string Reserved(const char* tag)
{
    return std::string(tag) + ": you cannot redefine reserved elements. Please choose another name for your "
                              "definition";
}

std::string Redefined(const char* tag)
{
    return std::string(tag) + ": this element has already been defined. The new definition overrides the "
                              "previous one.";
}

const std::vector<SDialectCase>& DialectCases()
{
    // Some expectations need tracing. "/etc/hostname" is joined to the including folder and gives
    // "{dir}/skin/etc/hostname", while an INCLUDE with no file leaves an empty name before the
    // message. In the definition loop, A rests on B before B exists, so B is the one refused;
    // using A then leads to B, which is reported as an unknown tag.
    static const std::vector<SDialectCase> s_cases = {
        {"older: two directives; a wrong root, a second SKIN and every other name are reported once and "
         "their children still read",
         {kOlder},
         {{"skin.xml", kDirectivesSkin}},
         true,
         {"ROW", "SKIN", "/SKIN", "IMAGE id=u", "/IMAGE", "IMAGE id=o", "/IMAGE", "IMAGE id=a", "/IMAGE",
          "IMAGE id=t", "/IMAGE", "IMAGE width=$w$", "/IMAGE", "/ROW"},
         {{0, "Invalid skin: root element must be 'SKIN'"},
          {0, "Invalid skin: 'SKIN' is reserved for root element"},
          {2, Skipping("skin")},
          {2, Skipping("UNDEFINE")},
          {2, Skipping("INCLUDE_ONCE")},
          {2, Skipping("IMAGE_ACTIVATE_BUTTON")},
          {2, Skipping("VARIABLE")},
          {2, Skipping("TEMPLATE")},
          {2, Skipping("T")}}},
        {"early 2007: TEMPLATE and VARIABLE are directives, UNDEFINE and INCLUDE_ONCE are not",
         {kEarly},
         {{"skin.xml", kDirectivesSkin}},
         true,
         {"ROW", "SKIN", "/SKIN", "IMAGE id=u", "/IMAGE", "IMAGE id=o", "/IMAGE", "IMAGE id=a", "/IMAGE",
          "IMAGE width=20", "/IMAGE", "IMAGE id=t", "/IMAGE", "/ROW"},
         {{0, "Invalid skin: root element must be 'SKIN'"},
          {0, "Invalid skin: 'SKIN' is reserved for root element"},
          {2, Skipping("skin")},
          {2, Skipping("UNDEFINE")},
          {2, Skipping("INCLUDE_ONCE")},
          {2, Skipping("IMAGE_ACTIVATE_BUTTON")}}},
        {"an INCLUDE is read from the including file's folder and stays inside the root's tree",
         {kOlder, kEarly},
         {{"skin/skin.xml", R"(<SKIN><INCLUDE file="sub/inner.xml"/><INCLUDE file="/etc/hostname"/>
             <INCLUDE file="sub/../../out.xml"/><INCLUDE/></SKIN>)"},
          {"skin/sub/inner.xml", R"(<INCLUDE file="leaf.xml"/>)"},
          {"skin/sub/leaf.xml", R"(<IMAGE id="leaf"/>)"},
          {"skin/leaf.xml", R"(<IMAGE id="root's leaf"/>)"},
          {"out.xml", R"(<IMAGE id="outside"/>)"}},
         true,
         {"SKIN", "IMAGE id=leaf", "/IMAGE", "/SKIN"},
         {{0, "{dir}/skin/etc/hostname: file does not exist"},
          {0,
           "{dir}/skin/sub/../../out.xml: the file lies outside the folder of the document; include ignored"},
          {0, ": file does not exist"}}},
        {"the current engine reads an INCLUDE from the root's folder",
         {kCurrent},
         {{"skin/skin.xml", R"(<SKIN><INCLUDE file="sub/inner.xml"/></SKIN>)"},
          {"skin/sub/inner.xml", R"(<INCLUDE file="leaf.xml"/>)"},
          {"skin/sub/leaf.xml", R"(<IMAGE id="leaf"/>)"},
          {"skin/leaf.xml", R"(<IMAGE id="root's leaf"/>)"}},
         true,
         {"SKIN", "IMAGE id=root's leaf", "/IMAGE", "/SKIN"},
         {}},
        {"INCLUDE and DEFINE inside DEFINE are definitions that never replace the directives; end tags "
         "inside DEFINE reach nothing",
         {kOlder, kEarly},
         {{"skin.xml", kDefinitionsSkin}, {"leaf.xml", R"(<IMAGE id="leaf"/>)"}},
         true,
         {"SKIN", "IMAGE base_type=IMAGE w=3", "/IMAGE", "IMAGE id=leaf", "/IMAGE", "/SKIN"},
         {{0, Reserved("IMAGE")}, {0, Reserved("ROW")}, {1, Redefined("INCLUDE")}, {1, Redefined("DEFINE")}}},
        {"early 2007: TEMPLATE and VARIABLE inside DEFINE are definitions too, and stay directives",
         {kEarly},
         {{"skin.xml", R"(<SKIN><DEFINE><TEMPLATE base_type="ROW"/><VARIABLE base_type="ROW" id="w"/></DEFINE>
             <VARIABLE id="w" value="5"/><TEMPLATE id="T"><IMAGE id="t"/></TEMPLATE><IMAGE width="$w$"/><T/>
             </SKIN>)"}},
         true,
         {"SKIN", "IMAGE width=5", "/IMAGE", "IMAGE id=t", "/IMAGE", "/SKIN"},
         {}},
        {"the current engine hands the end tags inside DEFINE to their handlers",
         {kCurrent},
         {{"skin.xml", R"(<SKIN><DEFINE><ROW/></DEFINE></SKIN>)"}},
         true,
         {"SKIN", "/ROW", "/SKIN"},
         {{0, Reserved("ROW")}}},
        {"early 2007: a definition keeps its references until it is used",
         {kEarly},
         {{"skin.xml", R"(<SKIN><VARIABLE id="v" value="1"/><DEFINE><BOX base_type="IMAGE" a="$v$"/></DEFINE>
             <VARIABLE id="v" value="2"/><BOX/></SKIN>)"}},
         true,
         {"SKIN", "IMAGE base_type=IMAGE a=2", "/IMAGE", "/SKIN"},
         {{1, "v variable already in use. New definition will overwrite previous one."}}},
        {"reader problems name no file; a warning leaves the result, an error before an INCLUDE does not",
         {kOlder, kEarly},
         {{"skin.xml", R"(<SKIN><INCLUDE file="bad.xml"/><INCLUDE file="warning.xml"/></SKIN>)"},
          {"bad.xml", "<IMAGE>\n<ROW></IMAGE>"},
          {"warning.xml",
           "<!DOCTYPE ROW [<!ATTLIST ROW x CDATA #IMPLIED><!ATTLIST ROW x CDATA #IMPLIED>]>\n<ROW/>"}},
         false,
         {"SKIN", "IMAGE", "ROW", "ROW", "/ROW", "/SKIN"},
         {{0, "Fatal error line 2: expected end of tag 'ROW'"},
          {1, "1: attribute 'x' has already been declared for element 'ROW'"}}},
        {"a skin that includes itself, two that include each other and a definition that rests on itself",
         {kOlder, kEarly},
         {{"skin.xml", R"(<SKIN><INCLUDE file="skin.xml"/><INCLUDE file="a.xml"/>
             <DEFINE><LOOP base_type="LOOP"/><A base_type="B"/><B base_type="A"/></DEFINE><LOOP/><A/></SKIN>)"},
          {"a.xml", R"(<IMAGE id="a"><INCLUDE file="b.xml"/></IMAGE>)"},
          {"b.xml", R"(<ROW><INCLUDE file="a.xml"/></ROW>)"}},
         true,
         {"SKIN", "IMAGE id=a", "ROW", "/ROW", "/IMAGE", "/SKIN"},
         {{0, "{dir}/skin.xml: the file includes itself (directly or through other files); include ignored"},
          {0, "{dir}/a.xml: the file includes itself (directly or through other files); include ignored"},
          {0, "LOOP: base_type cannot be the same as the defined element name."},
          {0, "B: invalid definition, the 'base_type' chain leads back to this element."},
          {2, Skipping("LOOP")},
          {2, Skipping("B")}}},
    };
    return s_cases;
}

// Replaces the first "{dir}" only, so an expected line can hold one; 5 is the length of that
// marker. Lines without it come back unchanged.
std::string WithFolder(std::string text, const std::string& folder)
{
    const size_t at = text.find("{dir}");
    return at == std::string::npos ? text : text.replace(at, 5, folder);
}
} // namespace

TEST(CXMLLanguageParserDialectTest, EachDialectReadsItsDirectivesIncludesAndDefinitions)
{
    for (const SDialectCase& c : DialectCases())
    {
        // Folder, log, parser and builder are created anew for each dialect, so definitions,
        // variables and messages from one run cannot reach the next.
        for (const SXMLDialect* dialect : c.dialects)
        {
            SCOPED_TRACE(std::string(c.name) + (dialect == kOlder   ? " (older)"
                                                : dialect == kEarly ? " (early)"
                                                                    : ""));
            CTempFolder folder;
            // All files must exist before parsing starts, because includes are opened while
            // ParseFile runs.
            for (const auto& file : c.files)
            {
                folder.Write(file.first, file.second);
            }
            CMessageLog log;
            CXMLLanguageParser parser(&log, *dialect);
            // Only these three names get handlers. Any other name that is neither a directive nor
            // a definition shows up as a "Skipping" line in the log instead of an event.
            CRecordingBuilder builder(parser, {"SKIN", "ROW", "IMAGE"});
            // Must be set before ParseFile for the root checks to have a name to compare with.
            parser.m_rootElementName.Assign("SKIN");
            // EXPECT rather than ASSERT lets the events and the log be compared as well when the
            // result is wrong, which helps to find the cause.
            EXPECT_EQ(c.expectedResult, parser.ParseFile(folder.File(c.files.front().first).c_str()));
            EXPECT_EQ(c.expectedEvents, builder.events);
            // Built inside the loop because the folder's path differs from run to run.
            LogLines expected;
            for (const auto& line : c.expectedLines)
            {
                expected.emplace_back(line.first, WithFolder(line.second, folder.Path()));
            }
            // Order and number count: an extra, missing or repeated message fails the case.
            EXPECT_EQ(expected, LinesOf(log));
        }
    }
}
