#pragma once

#include "lang/IElementBinder.h"

class CSkinBuilder;

/**
 * XY_PARAM_PAD: an invisible area whose x_param_id and y_param_id follow
 * the pointer, with the drag control attributes of each axis ("x_", "y_").
 * Sized by width and height, each automatic when absent.
 */
class CXYParamPadElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};

/**
 * XYZ_PARAM_SCRATCH_PAD: an invisible drag area over x_param_id,
 * y_param_id and z_param_id, with the drag control attributes and the
 * pixel range of each axis; without z_param_id it opens no value edit box.
 * With an id, each axis's pixel range is published as id.<axis>pixel_range.
 */
class CXYZParamScratchPadElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};

/**
 * XYZ_IMAGE_PARAM_JOYSTICK: a thumb image (thumb_image and its disabled,
 * hover and focus states) at the point of x_param_id and y_param_id, z on
 * the wheel and keys, with the drag control attributes of each axis.
 */
class CXYZImageParamJoystickElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};
