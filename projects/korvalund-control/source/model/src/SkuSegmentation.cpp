/*
 * Builds the "sku" analytics segment from the full product name, or "unknown" without one.
 */
#include "model/SkuSegmentation.h"

namespace tamberly
{

korvalund::analytics::CountlyEvent::Segment getSkuSegmentation(const Model& model)
{
    const auto name = model.getProductName();
    return { "sku", name ? name->full() : ProductName("unknown").full() };
}

} // namespace tamberly
