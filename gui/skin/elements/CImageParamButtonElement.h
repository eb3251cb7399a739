#pragma once

#include "gui/skin/EValueMapping.h"
#include "lang/IElementBinder.h"

class CSkinBuilder;

/**
 * IMAGE_PARAM_BUTTON: a multi-position button bound to param_id.
 * images_count positions (2 by default), smooth, loop (on unless "false"),
 * the drag control attributes, and per state either one strip of all the
 * positions or, with file_mode "multiple", one file per position. It takes
 * the size of one image.
 */
class CImageParamButtonElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};

/**
 * IMAGE_PARAM_TOGGLE_SWITCH: a momentary switch bound to param_id, with the
 * drag control attributes (or, in a revision without them, the defaults of
 * its value mapping) and one image per state.
 */
class CImageParamToggleSwitchElement : public IElementBinder<CSkinBuilder>
{
public:
    explicit CImageParamToggleSwitchElement(EValueMapping mapping = EValueMapping::Read) : m_mapping(mapping)
    {
    }

    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;

private:
    EValueMapping m_mapping;
};

/**
 * IMAGE_ACTION_BUTTON: a push button that runs the editor action named by
 * action (or action_id), with one image per state.
 */
class CImageActionButtonElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};
