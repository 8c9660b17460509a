/*
 * Turns constant description texts into parsed Metadata, either looked up by product id through
 * getMetadata or through one named function per product. Both routes end in
 * parseBuiltInDescription, which parses afresh on every call, so a caller that needs the result
 * repeatedly should hold on to it. The table and the named functions are separate lists of the
 * same fifteen texts: a new product has to be entered in both to be reachable both ways.
 */
#include "vov/tamberly3rdGen/BuiltInMetadata.h"

#include "vov/KnownProductIds.h"
#include "vov/tamberly3rdGen/DescriptionTexts.h"

#include "kdp/metadata/Metadata.h"

#include <array>
#include <string_view>
#include <utility>

namespace vov::tamberly3rdGen
{

namespace
{

namespace texts = ::vov::kdp::tamberly::gen3::metadata;

// The row count is part of the type, here and at the static. A sixteenth row without a larger
// count does not compile, but a count larger than the rows leaves value-initialised pairs at the
// end, whose null text pointer getMetadata would dereference on a matching id.
const std::array<std::pair<ProductId, const std::string_view*>, 15>& builtInDescriptionTexts()
{
    using namespace KnownProductIds;
    // A function-local static is built on the first call, so a lookup does not depend on the order
    // in which other files' statics are initialised. The rows hold the addresses of the texts,
    // which are read only when a lookup matches.
    static const std::array<std::pair<ProductId, const std::string_view*>, 15> table { {
        { Tamberly_Gen3_Pimo, &texts::Tamberly_Pimo_3rd_Gen_json },
        { Tamberly_Gen3_Duon, &texts::Tamberly_Duon_3rd_Gen_json },
        { Tamberly_Gen3_Quarn, &texts::Tamberly_Quarn_3rd_Gen_json },
        { Tamberly_Gen3_Ocren, &texts::Tamberly_Ocren_3rd_Gen_json },
        { Tamberly_Gen3_Narvo, &texts::Tamberly_Narvo_3rd_Gen_json },
        { Tamberly_Gen3_Vesk, &texts::Tamberly_Vesk_3rd_Gen_json },
        { Tamberly_Gen2_Sefra, &texts::Tamberly_Sefra_2nd_Gen_json },
        { Tamberly_Gen2_Narvo, &texts::Tamberly_Narvo_2nd_Gen_json },
        { Tamberly_Gen2_Vesk, &texts::Tamberly_Vesk_2nd_Gen_json },
        { VorstenPlus_Dalvo, &texts::Vorsten_Plus_Dalvo_json },
        { VorstenPlus_Tarvo, &texts::Vorsten_Plus_Tarvo_json },
        { VorstenPlus_Ostvo, &texts::Vorsten_Plus_Ostvo_json },
        { Vorsten_Dalvo_Usb, &texts::Vorsten_USB_Dalvo_json },
        { Vorsten_Tarvo_Usb, &texts::Vorsten_USB_Tarvo_json },
        { Vorsten_Ostvo_Usb, &texts::Vorsten_USB_Ostvo_json },
    } };
    return table;
}

::kdp::metadata::Metadata parseBuiltInDescription(std::string_view text)
{
    return ::kdp::metadata::Metadata(text);
}

} // namespace

::kdp::metadata::Metadata getMetadata(ProductId productId)
{
    // The first match wins, so a second row with the same id would never be reached.
    for (const auto& [id, text] : builtInDescriptionTexts())
        if (id == productId)
            return parseBuiltInDescription(*text);
    // An id outside the table gives default-constructed Metadata and no exception; the return
    // value is the caller's only sign that the product was not found.
    return {};
}

::kdp::metadata::Metadata tamberlyPimoMetadata()
{
    // The named functions go past the table and need no product id.
    return parseBuiltInDescription(texts::Tamberly_Pimo_3rd_Gen_json);
}
::kdp::metadata::Metadata tamberlyDuonMetadata()
{
    return parseBuiltInDescription(texts::Tamberly_Duon_3rd_Gen_json);
}
::kdp::metadata::Metadata tamberlyQuarnMetadata()
{
    return parseBuiltInDescription(texts::Tamberly_Quarn_3rd_Gen_json);
}
::kdp::metadata::Metadata tamberlyOcrenMetadata()
{
    return parseBuiltInDescription(texts::Tamberly_Ocren_3rd_Gen_json);
}
::kdp::metadata::Metadata tamberlyNarvoMetadata()
{
    return parseBuiltInDescription(texts::Tamberly_Narvo_3rd_Gen_json);
}
::kdp::metadata::Metadata tamberlyVeskMetadata()
{
    return parseBuiltInDescription(texts::Tamberly_Vesk_3rd_Gen_json);
}
::kdp::metadata::Metadata tamberlySefrag2Metadata()
{
    // The g2 in a name selects a second-generation text; tamberlyNarvoMetadata and
    // tamberlyVeskMetadata, without it, give the third-generation ones.
    return parseBuiltInDescription(texts::Tamberly_Sefra_2nd_Gen_json);
}
::kdp::metadata::Metadata tamberlyNarvog2Metadata()
{
    return parseBuiltInDescription(texts::Tamberly_Narvo_2nd_Gen_json);
}
::kdp::metadata::Metadata tamberlyVeskg2Metadata()
{
    return parseBuiltInDescription(texts::Tamberly_Vesk_2nd_Gen_json);
}
::kdp::metadata::Metadata vorstenPlusDalvoMetadata()
{
    return parseBuiltInDescription(texts::Vorsten_Plus_Dalvo_json);
}
::kdp::metadata::Metadata vorstenPlusTarvoMetadata()
{
    return parseBuiltInDescription(texts::Vorsten_Plus_Tarvo_json);
}
::kdp::metadata::Metadata vorstenPlusOstvoMetadata()
{
    return parseBuiltInDescription(texts::Vorsten_Plus_Ostvo_json);
}
::kdp::metadata::Metadata vorstenUsbDalvoMetadata()
{
    return parseBuiltInDescription(texts::Vorsten_USB_Dalvo_json);
}
::kdp::metadata::Metadata vorstenUsbTarvoMetadata()
{
    return parseBuiltInDescription(texts::Vorsten_USB_Tarvo_json);
}
::kdp::metadata::Metadata vorstenUsbOstvoMetadata()
{
    return parseBuiltInDescription(texts::Vorsten_USB_Ostvo_json);
}

} // namespace vov::tamberly3rdGen
