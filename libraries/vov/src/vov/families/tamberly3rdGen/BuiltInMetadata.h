#pragma once

// The descriptions built into the program for the third-generation strategy's models, parsed.
// Every call parses its text afresh, so callers never share a description by accident.

#include "vov/Identifiers.h"

namespace kdp::metadata
{
class Metadata;
}

namespace vov::tamberly3rdGen
{

// The model's built-in description; an empty description for a product without one.
::kdp::metadata::Metadata getMetadata(ProductId productId);

::kdp::metadata::Metadata tamberlyPimoMetadata();
::kdp::metadata::Metadata tamberlyDuonMetadata();
::kdp::metadata::Metadata tamberlyQuarnMetadata();
::kdp::metadata::Metadata tamberlyOcrenMetadata();
::kdp::metadata::Metadata tamberlyNarvoMetadata();
::kdp::metadata::Metadata tamberlyVeskMetadata();
::kdp::metadata::Metadata tamberlySefrag2Metadata();
::kdp::metadata::Metadata tamberlyNarvog2Metadata();
::kdp::metadata::Metadata tamberlyVeskg2Metadata();
::kdp::metadata::Metadata vorstenPlusDalvoMetadata();
::kdp::metadata::Metadata vorstenPlusTarvoMetadata();
::kdp::metadata::Metadata vorstenPlusOstvoMetadata();
::kdp::metadata::Metadata vorstenUsbDalvoMetadata();
::kdp::metadata::Metadata vorstenUsbTarvoMetadata();
::kdp::metadata::Metadata vorstenUsbOstvoMetadata();

} // namespace vov::tamberly3rdGen
