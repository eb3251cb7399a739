#include "lang/CXMLTemplateNode.h"

#include "lang/IXMLElementSink.h"
#include "lang/XMLReferences.h"

#include <utility>

CXMLTemplateNode::CXMLTemplateNode(const char* name, const IXMLAttributeList* attributes) : m_name(name)
{
    if (attributes != nullptr)
    {
        m_attributes.CopyFrom(*attributes);
    }
}

CXMLTemplateNode::~CXMLTemplateNode()
{
    // Deep subtrees are taken apart level by level, so that deleting them
    // does not recurse once per nesting level.
    std::vector<std::unique_ptr<CXMLTemplateNode>> pending = std::move(m_children);
    while (!pending.empty())
    {
        std::unique_ptr<CXMLTemplateNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->m_children)
        {
            pending.push_back(std::move(child));
        }
        node->m_children.clear();
    }
}

CXMLTemplateNode* CXMLTemplateNode::AddChild(std::unique_ptr<CXMLTemplateNode> child)
{
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

bool CXMLTemplateNode::EmitStart(const IXMLAttributeList& parameters, IXMLElementSink& sink,
                                 size_t maxLength) const
{
    CXMLAttributeList attributes;
    for (int32_t i = 0; i < m_attributes.GetCount(); ++i)
    {
        CTextString value(m_attributes.GetValue(i));
        bool tooLong = false;
        SubstituteReferences(parameters, value, '$', maxLength, &tooLong);
        if (tooLong)
        {
            return false;
        }
        attributes.SetAttribute(m_attributes.GetName(i), value.GetText());
    }
    sink.StartElement(m_name.GetText(), &attributes);
    return true;
}

bool CXMLTemplateNode::Replay(const IXMLAttributeList& parameters, IXMLElementSink& sink,
                              size_t maxLength) const
{
    // Depth-first walk with an explicit stack: the same order as replaying
    // each child recursively, without one call level per nesting level.
    // Children are reached by index, so the walk stays valid even if the sink
    // appended to a node.
    struct Frame
    {
        const CXMLTemplateNode* node;
        size_t next;
    };
    if (!EmitStart(parameters, sink, maxLength))
    {
        return false;
    }
    std::vector<Frame> stack{Frame{this, 0}};
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next < top.node->m_children.size())
        {
            const CXMLTemplateNode* child = top.node->m_children[top.next++].get();
            if (!child->EmitStart(parameters, sink, maxLength))
            {
                return false;
            }
            stack.push_back(Frame{child, 0});
        }
        else
        {
            sink.EndElement(top.node->m_name.GetText());
            stack.pop_back();
        }
    }
    return true;
}
