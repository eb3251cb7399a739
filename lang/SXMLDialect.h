#pragma once

#include <cstdint>

/**
 * The rules by which one generation's reader reads its XML languages, where
 * the generations' readers differ: which directives exist, where an INCLUDE
 * is resolved from, how the root check and the reader's problems are worded,
 * and how a DEFINE block treats what it holds. Every bound of the engine
 * (nesting, expansion budget, confinement of includes to the root file's
 * folder tree) holds under every dialect.
 */
struct SXMLDialect
{
    /** The directives, as bits of `directives`. */
    enum EDirective : uint32_t
    {
        Include = 1u << 0,
        IncludeOnce = 1u << 1,
        Define = 1u << 2,
        Undefine = 1u << 3,
        Template = 1u << 4,
        Variable = 1u << 5
    };

    /** The folder an INCLUDE's file name is taken from. */
    enum class EIncludeBase
    {
        /** The folder of the file given to ParseFile, in every included file too. */
        RootFolder,
        /** The folder of the file that holds the INCLUDE. */
        IncludingFolder
    };

    /** What a DEFINE block does with an end tag other than DEFINE's own. */
    enum class EEndTagsInDefinitions
    {
        /** It reaches the end handler of its name. */
        ReachHandlers,
        /** It reaches nothing. */
        Ignored
    };

    // Each field starts as the current generation's engine has it; an earlier generation's dialect (under
    // generations/) sets its differences by name.
    uint32_t directives = Include | IncludeOnce | Define | Undefine | Template | Variable;
    EIncludeBase includeBase = EIncludeBase::RootFolder;
    /** The start of the root check's two lines, such as "Invalid file: ". */
    const char* rootCheckPrefix = "Invalid file: ";
    /** Whether the reader's warning and error lines end with " (", the file and ")". */
    bool namesFileInProblems = true;
    /** Whether $name$ references in an element inside DEFINE are replaced before it is recorded. */
    bool substitutesDefinitions = true;
    /**
     * Whether a directive of the dialect (INCLUDE, DEFINE, TEMPLATE, VARIABLE) inside DEFINE is
     * recorded as a definition like any other name (instead of being refused as reserved). Those names
     * stay directives: a definition of them is never applied.
     */
    bool definesDirectiveNames = false;
    EEndTagsInDefinitions endTagsInDefinitions = EEndTagsInDefinitions::ReachHandlers;

    bool Has(EDirective directive) const { return (directives & directive) != 0; }

    /** The current generation's engine: six directives, includes from the root folder. */
    static const SXMLDialect& Current();
};
