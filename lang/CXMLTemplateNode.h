#pragma once

#include "core/CTextString.h"
#include "lang/CXMLAttributeList.h"

#include <cstddef>
#include <memory>
#include <vector>

class IXMLElementSink;

/**
 * One element recorded inside a TEMPLATE: its name, its attributes exactly as
 * written (references not yet replaced) and its child elements in document
 * order. Children are owned and deleted with the node.
 */
class CXMLTemplateNode
{
public:
    CXMLTemplateNode(const char* name, const IXMLAttributeList* attributes);
    CXMLTemplateNode(const CXMLTemplateNode&) = delete;
    CXMLTemplateNode& operator=(const CXMLTemplateNode&) = delete;
    virtual ~CXMLTemplateNode();

    /** Takes ownership of the child and appends it; returns it. */
    CXMLTemplateNode* AddChild(std::unique_ptr<CXMLTemplateNode> child);

    const char* GetName() const { return m_name.GetText(); }
    const CXMLAttributeList& GetAttributes() const { return m_attributes; }
    size_t GetChildCount() const { return m_children.size(); }
    const CXMLTemplateNode* GetChild(size_t index) const { return m_children[index].get(); }

    /**
     * Sends this node and its subtree to the sink: a start element whose
     * attributes are the stored ones with references replaced from
     * `parameters` ('$'), the children in order, then the end element.
     * `maxLength` bounds each replaced value; past it the replay stops and
     * the result is false.
     */
    bool Replay(const IXMLAttributeList& parameters, IXMLElementSink& sink, size_t maxLength) const;

protected:
    CXMLAttributeList& GetMutableAttributes() { return m_attributes; }

private:
    bool EmitStart(const IXMLAttributeList& parameters, IXMLElementSink& sink, size_t maxLength) const;

    CTextString m_name;
    CXMLAttributeList m_attributes;
    std::vector<std::unique_ptr<CXMLTemplateNode>> m_children;
};
