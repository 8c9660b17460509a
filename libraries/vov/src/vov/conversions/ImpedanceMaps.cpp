#include "vov/conversions/ImpedanceMaps.h"

namespace vov::kdp
{

using ::kdp::appspace::EnumKey;

const ImpedanceMap& standardImpedanceMap()
{
    static const ImpedanceMap map {
        { EnumKey("eLow"), ImpedanceMode::low },
        { EnumKey("eMedium"), ImpedanceMode::med },
        { EnumKey("eHigh"), ImpedanceMode::high },
        { EnumKey("eZeq110"), ImpedanceMode::zeq110 },
    };
    return map;
}

const ImpedanceMap& instrumentImpedanceMap()
{
    static const ImpedanceMap map {
        { EnumKey("eInst"), ImpedanceMode::low },
        { EnumKey("eZeq110"), ImpedanceMode::high },
    };
    return map;
}

} // namespace vov::kdp
