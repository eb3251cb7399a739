#pragma once

#include "lang/IElementBinder.h"

class CSkinBuilder;

/**
 * IMAGE: a passive picture (image, with its "_mask" alpha companion drawn
 * with per-pixel alpha), drawn once or tiled (repeat "true"); its size is
 * the picture's, with a given width or height in place, and a tiled
 * picture follows its container in the dimensions not given.
 */
class CImageElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};

/**
 * IMAGE_GROUP_BOX: a frame drawn from nine pictures named by image and a
 * suffix ("_top_left", "_top", ... "_center"), sized by width and height
 * or by its container in the dimensions not given.
 */
class CImageGroupBoxElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};
