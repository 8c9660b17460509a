/*
 * Builds a firmware bundle of placeholders only; the argument is ignored, and initialisers match
 * the struct's members by position, so reordering either side means reordering both, with the sole
 * read-write placeholder last.
 */
#include "vov/behaviours/FirmwareBehaviour.h"

#include "vov/behaviours/NotImplementedBehaviours.h"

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
