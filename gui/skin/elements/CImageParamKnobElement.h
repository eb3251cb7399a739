#pragma once

#include "lang/IElementBinder.h"

class CSkinBuilder;

/**
 * IMAGE_PARAM_KNOB: a film-strip knob bound to param_id. images_count
 * frames per strip (2 by default; below 1 is a warning and 1 is used), one
 * strip per widget state (image, image_disabled, image_focus, image_hover,
 * image_pushed), the drag control attributes, pixel_range, orientation and
 * image_orientation. It takes the size of one frame.
 */
class CImageParamKnobElement : public IElementBinder<CSkinBuilder>
{
public:
    /** Where each state's frames come from. */
    enum class EFrameFiles
    {
        /** One strip per state. */
        Strips,
        /**
         * One strip per state or, with file_mode "multiple", one file per frame: the frame number
         * replaces the "%d" of each image name (a name of another form is refused with an error and
         * the strips are read).
         */
        StripsOrNumberedFiles
    };
    /** Where the generations' knobs differ. */
    struct SRules
    {
        EFrameFiles files = EFrameFiles::Strips;
        /** "smooth" equal to "true" cross-fades the frames and makes the positions continuous. */
        bool smooth = false;
    };

    CImageParamKnobElement() = default;
    explicit CImageParamKnobElement(const SRules& rules) : m_rules(rules) {}

    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;

private:
    SRules m_rules;
};

/**
 * IMAGE_PARAM_SLIDER: a bar with a thumb bound to param_id: positions_count
 * (continuous by default), orientation, the drag control attributes, the
 * margins and centre lines, and the bar, selected-bar and thumb images.
 */
class CImageParamSliderElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};

/**
 * IMAGE_PARAM_METER: a read-only film strip of images_count frames per
 * state (normal and disabled), optionally smooth, its strips given whole
 * or, with file_mode "multiple", one file per position.
 */
class CImageParamMeterElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};

/**
 * IMAGE_PARAM_LINEAR_METER: a read-only bar with a thumb: orientation, the
 * meter attributes, the margins, the images, and a width or height that
 * stretches the bar.
 */
class CImageParamLinearMeterElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};
