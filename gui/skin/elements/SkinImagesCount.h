#pragma once

#include <cstdint>

class CSkinBuilder;
class IXMLAttributeList;

/**
 * images_count as the image widgets take it: a decimal integer, 2 when
 * absent or not a number (with a warning when it is there but no number).
 * A count below 1 or above the widgets' limit would size no image list or a
 * huge one, and a count above the pixels of the element's strip (its image
 * along image_orientation) would cut frames of no pixel: each is a warning,
 * and the nearest count that works is used. A count whose frames would
 * each be longer than the screen is a warning too; when the strip divides
 * into square frames, their number is used instead.
 */
int32_t ReadImagesCount(CSkinBuilder& builder, const IXMLAttributeList* attributes);
