#pragma once

#include <cstdint>

class CSkinBuilder;
class IXMLAttributeList;

/**
 * images_count as the image widgets take it: a decimal integer, 2 when
 * absent or not a number. A count below 1 or above the widgets' limit would
 * size no image list or a huge one: it is a warning, and the nearest count
 * the widgets take is used.
 */
int32_t ReadImagesCount(CSkinBuilder& builder, const IXMLAttributeList* attributes);
