/*
 * Pins down what the parser reports when a document is wrong: the return value, the level and text
 * of the log lines, and the builder calls made before and after the fault. A table drives the
 * first test, which writes a row's files into a temporary folder, parses root.xml and compares the
 * log line by line. The other tests look at the recorded events as well. The recording builder
 * handles the tags it is given and keeps the calls as strings, so an element it does not know
 * shows up as a skip message instead of an event.
 */
#include "lang/CXMLLanguageParser.h"

#include "lang/tests/XMLTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
// One row of the table: the files to write, with paths relative to the folder, and what parsing
// root.xml must return and log.
struct CFailureCase
{
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    // An error line alone does not make this false: a refused definition or a missing included
    // file leaves it true, while a missing root file or a fatal reader error, even in an included
    // file, makes it false.
    bool expectedResult;
    /** "{dir}" stands for the test folder. */
    LogLines expectedLines;
};

std::string Expand(std::string text, const std::string& folder)
{
    const std::string placeholder = "{dir}";
    // Each search resumes where the folder was just inserted, so the folder path must not contain
    // the placeholder itself.
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at))
    {
        text.replace(at, placeholder.size(), folder);
    }
    return text;
}

const std::vector<CFailureCase>& FailureCases()
{
    // Built on the first call and shared by reference afterwards. The paths hold a placeholder
    // because each case runs in its own folder, which does not exist yet when the table is built.
    static const std::vector<CFailureCase> s_cases = {
        {"definition without base_type",
         {{"root.xml", R"(<R><DEFINE><X a="1"/></DEFINE></R>)"}},
         true,
         {{0, "X: invalid definition, the mandatory 'base_type' attribute is not defined"}}},
        {"base_type equal to the name",
         {{"root.xml", R"(<R><DEFINE><X base_type="X"/></DEFINE></R>)"}},
         true,
         {{0, "X: base_type cannot be the same as the defined element name."}}},
        {"element defined again",
         {{"root.xml", R"(<R><DEFINE><X base_type="R"/><X base_type="R" a="1"/></DEFINE></R>)"}},
         true,
         {{1, "X: this element has already been defined. The new definition overrides the previous one."}}},
        {"TEMPLATE without id: its content is ignored",
         {{"root.xml", R"(<R><TEMPLATE a="1"><K/></TEMPLATE><K/></R>)"}},
         true,
         {{0, "name attribute missing in template definition."}, {2, "Skipping 'K': unknown tag"}}},
        {"TEMPLATE id already used: the first template is kept",
         {{"root.xml", R"(<R><TEMPLATE id="T"><A/></TEMPLATE><TEMPLATE id="T"><B/></TEMPLATE><T/></R>)"}},
         true,
         {{0, "'T': template already defined."}, {2, "Skipping 'A': unknown tag"}}},
        {"root file missing", {}, false, {{0, "{dir}/root.xml: file does not exist"}}},
        {"INCLUDE without file",
         {{"root.xml", R"(<R><INCLUDE/></R>)"}},
         true,
         {{0, ": file does not exist"}}},
        {"included file missing: the outer parse goes on",
         {{"root.xml", R"(<R><INCLUDE file="nope.xml"/><A/></R>)"}},
         true,
         {{0, "{dir}/nope.xml: file does not exist"}, {2, "Skipping 'A': unknown tag"}}},
        {"wrong first element",
         {{"root.xml", R"(<Q/>)"}},
         true,
         {{0, "Invalid file: root element must be 'R'"}, {2, "Skipping 'Q': unknown tag"}}},
        {"root name used again",
         {{"root.xml", R"(<R><R/></R>)"}},
         true,
         {{0, "Invalid file: 'R' is reserved for root element"}}},
        {"reserved name inside DEFINE",
         {{"root.xml", R"(<R><DEFINE><INCLUDE base_type="R"/></DEFINE></R>)"}},
         true,
         {{0, "INCLUDE: you cannot redefine reserved elements. Please choose another name for your "
              "definition"}}},
        {"unknown elements: children are still dispatched",
         {{"root.xml", R"(<R><Z><Y/></Z></R>)"}},
         true,
         {{2, "Skipping 'Z': unknown tag"}, {2, "Skipping 'Y': unknown tag"}}},
        {"VARIABLE without id or with an empty id",
         {{"root.xml", R"(<R><VARIABLE value="1"/><VARIABLE id="" value="2"/></R>)"}},
         true,
         {{0, "mandatory id for VARIABLE attribute empty or missing"},
          {0, "mandatory id for VARIABLE attribute empty or missing"}}},
        {"VARIABLE redefined",
         {{"root.xml", R"(<R><VARIABLE id="v" value="1"/><VARIABLE id="v"/></R>)"}},
         true,
         {{1, "v variable already in use. New definition will overwrite previous one."}}},
        {"reader warning leaves the result",
         {{"root.xml", "<!DOCTYPE R [<!ATTLIST R x CDATA #IMPLIED><!ATTLIST R x CDATA #IMPLIED>]>\n<R/>"}},
         true,
         {{1, "1: attribute 'x' has already been declared for element 'R' (root.xml)"}}},
        {"fatal error in the root file",
         {{"root.xml", "<R>\n<A a=\"1\" a=\"2\"/></R>"}},
         false,
         {{0, "Fatal error line 2: attribute 'a' is already specified for element 'A' (root.xml)"}}},
        {"fatal error in an included file, named relative to the root",
         {{"root.xml", R"(<R><INCLUDE file="inc/bad.xml"/><C/></R>)"}, {"inc/bad.xml", "<A>\n<B></A>"}},
         false,
         {{2, "Skipping 'A': unknown tag"},
          {2, "Skipping 'B': unknown tag"},
          {0, "Fatal error line 2: expected end of tag 'B' (inc/bad.xml)"},
          {2, "Skipping 'C': unknown tag"}}},
    };
    return s_cases;
}
} // namespace

TEST(CXMLLanguageParserFailureTest, EachFailureGivesExactlyItsLevelAndText)
{
    for (const CFailureCase& failure : FailureCases())
    {
        // A new folder, log and parser for each row keep the definitions, templates and variables
        // of one row out of the next.
        CTempFolder folder;
        for (const auto& file : failure.files)
        {
            folder.Write(file.first, file.second);
        }
        CMessageLog log;
        CXMLLanguageParser parser(&log);
        // With R as the sole handled tag, other plain elements are logged at level 2 as skipped.
        // Those lines trace what was dispatched: in the row with a repeated template id 'A'
        // appears and 'B' does not, so the first template was kept.
        CRecordingBuilder builder(parser, {"R"});
        // The rows with 'Q' as first element and with a second 'R' inside the root depend on this
        // name.
        parser.m_rootElementName.Assign("R");
        const bool result = parser.ParseFile(folder.File("root.xml").c_str());

        LogLines expected;
        for (const auto& line : failure.expectedLines)
        {
            expected.emplace_back(line.first, Expand(line.second, folder.Path()));
        }
        EXPECT_EQ(failure.expectedResult, result) << failure.name;
        EXPECT_EQ(expected, LinesOf(log)) << failure.name;
    }
}

namespace
{
// Throws out of a start handler, which the parser calls while the reader is still in the middle of
// the document.
class CThrowingHandler : public IElementHandler
{
public:
    void Handle(const IXMLAttributeList*) override { throw std::runtime_error("builder fault"); }
};
} // namespace

TEST(CXMLLanguageParserFailureTest, AnExceptionInsideTheReaderIsAnInternalError)
{
    CTempFolder folder;
    folder.Write("root.xml", R"(<R><BOOM/><AFTER/></R>)");
    CMessageLog log;
    CXMLLanguageParser parser(&log);
    CRecordingBuilder builder(parser, {"R", "AFTER"});
    parser.RegisterStartHandler("BOOM", new CThrowingHandler);
    EXPECT_FALSE(parser.ParseFile(folder.File("root.xml").c_str()));
    EXPECT_EQ((LogLines{{0, "Internal error"}}), LinesOf(log));
    // Neither AFTER nor the end tag of R arrives: the exception ends the document at once.
    EXPECT_EQ((std::vector<std::string>{"R"}), builder.events);

    // The parser is usable again afterwards.
    folder.Write("good.xml", R"(<R/>)");
    // Log and events still hold the failed parse; emptied, they show the second one alone.
    log.Clear();
    builder.events.clear();
    EXPECT_TRUE(parser.ParseFile(folder.File("good.xml").c_str()));
    EXPECT_EQ((std::vector<std::string>{"R", "/R"}), builder.events);
    EXPECT_EQ(0, log.CountAll());
}

TEST(CXMLLanguageParserFailureTest, AnErrorInAnIncludedFileFailsTheWholeParse)
{
    CTempFolder folder;
    folder.Write("root.xml", R"(<R><INCLUDE file="bad.xml"/><INCLUDE file="good.xml"/></R>)");
    folder.Write("bad.xml", R"(<A></B>)");
    folder.Write("good.xml", R"(<R2/>)");
    CMessageLog log;
    CXMLLanguageParser parser(&log);
    CRecordingBuilder builder(parser, {"R", "A", "R2"});
    EXPECT_FALSE(parser.ParseFile(folder.File("root.xml").c_str()));
    // A has no end event, since its end tag does not match, yet good.xml is still read and R is
    // closed. The failure surfaces in the return value.
    EXPECT_EQ((std::vector<std::string>{"R", "A", "R2", "/R2", "/R"}), builder.events);
    EXPECT_EQ(1, log.Count(0));
    EXPECT_EQ(1, CountContaining(log, 0, "Fatal error line 1: "));
}

TEST(CXMLLanguageParserFailureTest, OnlyRegularFilesOfAtMost16MiBAreRead)
{
    CTempFolder folder;
    folder.Write("root.xml", R"(<R><INCLUDE file="folder.xml"/><INCLUDE file="big.xml"/><K/></R>)");
    // Writing a file below it makes folder.xml a directory.
    folder.Write("folder.xml/inside.txt", "");
    std::string big = "<K>";
    // The two tags add 7 bytes to the limit, so the file is just too large and its size is shown
    // rounded up to 17 MB.
    big.append(CXMLLanguageParser::kMaxDocumentSize, ' ');
    big.append("</K>");
    folder.Write("big.xml", big);
    CMessageLog log;
    CXMLLanguageParser parser(&log);
    CRecordingBuilder builder(parser, {"R", "K"});
    EXPECT_FALSE(parser.ParseFile(folder.File("root.xml").c_str()));
    EXPECT_TRUE(parser.FileExists(folder.File("big.xml").c_str()));
    EXPECT_FALSE(parser.FileExists(folder.File("folder.xml").c_str()));
    // The one K comes from root.xml, which goes on after both refused includes.
    EXPECT_EQ((std::vector<std::string>{"R", "K", "/K", "/R"}), builder.events)
        << "nothing of either is read";
    EXPECT_EQ(1, CountContaining(log, 0, "folder.xml: file does not exist"));
    // Refused before it is read, with the limit that was reached.
    EXPECT_EQ(1, CountContaining(log, 0, "Document file too large (17 MB, the limit is 16 MB): "));
    EXPECT_EQ(2, log.Count(0));
}
