#pragma once

#include "core/CTextString.h"
#include "lang/CXMLAttributeList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

class IMessageLog;

/**
 * User element definitions (DEFINE, UNDEFINE): element name to the attributes
 * given in its definition, "base_type" included. A chain of "base_type"
 * values never leads back to where it started: a definition that would close
 * such a loop is refused, and so is one whose chain would hand an element on
 * more than kMaxChain times, which no element could then be built through.
 * Each definition thus costs at most kMaxChain lookups, however many a
 * document makes.
 */
class CXMLDefinitionStore
{
public:
    /** The most definitions an element passes through on its way to an element that is not defined. */
    static constexpr int32_t kMaxChain = 32;

    /** The log (not owned, may be null) receives the definition errors. */
    explicit CXMLDefinitionStore(IMessageLog* log) : m_log(log) {}
    CXMLDefinitionStore(const CXMLDefinitionStore&) = delete;
    CXMLDefinitionStore& operator=(const CXMLDefinitionStore&) = delete;

    /**
     * Creates the definition, or replaces the attributes of an existing one
     * (with a level-1 message; a redefinition may drop "base_type").
     */
    void Define(const char* name, const IXMLAttributeList& attributes);
    /** Stores a new definition when "base_type" is present and valid; otherwise a level-0 message. */
    void CreateDefinition(const char* name, const IXMLAttributeList& attributes);
    /** Removes the definition; nothing when absent. */
    void Undefine(const char* name);
    void Clear();

    /** The definition of the name, or null; valid until the store changes. */
    const CXMLAttributeList* Find(const char* name) const;

    /** How many names the store's lookups compared since it was made: the measure of its work. */
    uint64_t GetComparisonCount() const { return m_comparisons; }

private:
    enum class EChain
    {
        /** It reaches an element that is not defined (or a definition without "base_type"). */
        Ends,
        LoopsBack,
        TooDeep
    };
    /** Where following "base_type" from `base` leads a new definition of `name`. */
    EChain FollowChain(const char* base, const char* name) const;
    /** Whether a definition of `name` may name `base` as its base; when not, with its level-0 line. */
    bool MayBaseOn(const char* base, const char* name) const;
    void Report(int32_t level, const char* name, const char* text) const;

    /**
     * Every byte of a name counts: names that differ in a few characters
     * (D1 ... D99999) spread over the buckets, where the framework hash, a
     * sum of sampled characters, gives them a few dozen values. Nothing
     * observes the store's order.
     */
    struct SNameHash
    {
        size_t operator()(const CTextString& name) const;
    };
    struct SCountingEqual
    {
        uint64_t* count;
        bool operator()(const CTextString& first, const CTextString& second) const
        {
            ++*count;
            return first.Equals(second);
        }
    };

    IMessageLog* m_log;
    mutable uint64_t m_comparisons = 0;
    std::unordered_map<CTextString, std::unique_ptr<CXMLAttributeList>, SNameHash, SCountingEqual>
        m_definitions{0, SNameHash{}, SCountingEqual{&m_comparisons}};
};

/**
 * Merges the definition of `name` into an element: every attribute of the
 * definition ("base_type" included) that the element lacks is set on it.
 * Returns the definition's "base_type" (null when the name is not defined,
 * or when its definition has none); the text belongs to the store.
 */
const char* ApplyDefinition(const char* name, const CXMLDefinitionStore& store,
                            CXMLAttributeList& attributes);
