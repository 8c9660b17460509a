#include "vov/kdp/FirmwareBehaviour.h"

#include "vov/kdp/NotImplementedBehaviours.h"

namespace vov::kdp
{

FirmwareBehaviour FirmwareBehaviour::notImplemented(const char*)
{
    return { NotImplementedReadonlyPropertyBehaviour("FirmwareEncryptedBehaviour"),
        NotImplementedReadonlyPropertyBehaviour("FirmwareVersionBehaviour"),
        NotImplementedReadonlyPropertyBehaviour("FirmwareAppTypeBehaviour"),
        NotImplementedReadonlyPropertyBehaviour("FirmwareSegmentVersionBehaviour"),
        NotImplementedReadonlyPropertyBehaviour("FirmwareSegmentsBehaviour"),
        NotImplementedPropertyBehaviour("FirmwareSegmentBehaviour") };
}

} // namespace vov::kdp
