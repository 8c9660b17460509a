/*
 * Turns built-in description texts into Metadata objects. A caller either passes a product id to
 * getMetadata, which looks the text up in a table, or calls the function named after one product,
 * which goes straight to its text. Both ways end in parseBuiltInDescription, and a new object is
 * built on each call, since only the table is kept between calls.
 */
#include "vov/families/tamberly3rdGen/BuiltInMetadata.h"

#include "vov/KnownProductIds.h"
#include "vov/families/tamberly3rdGen/DescriptionTexts.h"

#include "kdp/metadata/Metadata.h"

#include <array>
#include <string_view>
#include <utility>

namespace vov::tamberly3rdGen
{

namespace
{

namespace builtInTexts = ::vov::kdp::tamberly::gen3::metadata;

// The table is built on the first call and then shared; C++ makes that initialisation happen once
// even with several threads. It holds addresses, so a text is read only when a lookup follows its
// pointer.
const std::array<std::pair<ProductId, const std::string_view*>, 15>& builtInDescriptionTexts()
{
    using namespace KnownProductIds;
    // The size is written out here and in the return type. Raise both with a new row: a row too
    // many does not compile, while a size too large leaves an entry with a null text pointer.
    static const std::array<std::pair<ProductId, const std::string_view*>, 15> table { {
        { Tamberly_Gen3_Pimo, &builtInTexts::Tamberly_Pimo_3rd_Gen_json },
        { Tamberly_Gen3_Duon, &builtInTexts::Tamberly_Duon_3rd_Gen_json },
        { Tamberly_Gen3_Quarn, &builtInTexts::Tamberly_Quarn_3rd_Gen_json },
        { Tamberly_Gen3_Ocren, &builtInTexts::Tamberly_Ocren_3rd_Gen_json },
        { Tamberly_Gen3_Narvo, &builtInTexts::Tamberly_Narvo_3rd_Gen_json },
        { Tamberly_Gen3_Vesk, &builtInTexts::Tamberly_Vesk_3rd_Gen_json },
        { Tamberly_Gen2_Sefra, &builtInTexts::Tamberly_Sefra_2nd_Gen_json },
        { Tamberly_Gen2_Narvo, &builtInTexts::Tamberly_Narvo_2nd_Gen_json },
        { Tamberly_Gen2_Vesk, &builtInTexts::Tamberly_Vesk_2nd_Gen_json },
        { VorstenPlus_Dalvo, &builtInTexts::Vorsten_Plus_Dalvo_json },
        { VorstenPlus_Tarvo, &builtInTexts::Vorsten_Plus_Tarvo_json },
        { VorstenPlus_Ostvo, &builtInTexts::Vorsten_Plus_Ostvo_json },
        { Vorsten_Dalvo_Usb, &builtInTexts::Vorsten_USB_Dalvo_json },
        { Vorsten_Tarvo_Usb, &builtInTexts::Vorsten_USB_Tarvo_json },
        { Vorsten_Ostvo_Usb, &builtInTexts::Vorsten_USB_Ostvo_json },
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
    // The rows are searched in order and the first match wins, so a second row with the same id
    // would never be reached.
    for (const auto& [id, text] : builtInDescriptionTexts())
        if (id == productId)
            return parseBuiltInDescription(*text);
    // An id without a row is no error here: the caller gets a default-constructed Metadata.
    return {};
}

::kdp::metadata::Metadata tamberlyPimoMetadata()
{
    // The functions from here on do not consult the table, so pointing a product at another text
    // means changing its row and its function together.
    return parseBuiltInDescription(builtInTexts::Tamberly_Pimo_3rd_Gen_json);
}
::kdp::metadata::Metadata tamberlyDuonMetadata()
{
    return parseBuiltInDescription(builtInTexts::Tamberly_Duon_3rd_Gen_json);
}
::kdp::metadata::Metadata tamberlyQuarnMetadata()
{
    return parseBuiltInDescription(builtInTexts::Tamberly_Quarn_3rd_Gen_json);
}
::kdp::metadata::Metadata tamberlyOcrenMetadata()
{
    return parseBuiltInDescription(builtInTexts::Tamberly_Ocren_3rd_Gen_json);
}
::kdp::metadata::Metadata tamberlyNarvoMetadata()
{
    return parseBuiltInDescription(builtInTexts::Tamberly_Narvo_3rd_Gen_json);
}
::kdp::metadata::Metadata tamberlyVeskMetadata()
{
    return parseBuiltInDescription(builtInTexts::Tamberly_Vesk_3rd_Gen_json);
}
::kdp::metadata::Metadata tamberlySefrag2Metadata()
{
    // The g2 in a function's name selects the 2nd_Gen text.
    return parseBuiltInDescription(builtInTexts::Tamberly_Sefra_2nd_Gen_json);
}
::kdp::metadata::Metadata tamberlyNarvog2Metadata()
{
    // This product name also has a third-generation text, returned by tamberlyNarvoMetadata; the
    // two have separate ids in the table.
    return parseBuiltInDescription(builtInTexts::Tamberly_Narvo_2nd_Gen_json);
}
::kdp::metadata::Metadata tamberlyVeskg2Metadata()
{
    return parseBuiltInDescription(builtInTexts::Tamberly_Vesk_2nd_Gen_json);
}
::kdp::metadata::Metadata vorstenPlusDalvoMetadata()
{
    return parseBuiltInDescription(builtInTexts::Vorsten_Plus_Dalvo_json);
}
::kdp::metadata::Metadata vorstenPlusTarvoMetadata()
{
    return parseBuiltInDescription(builtInTexts::Vorsten_Plus_Tarvo_json);
}
::kdp::metadata::Metadata vorstenPlusOstvoMetadata()
{
    return parseBuiltInDescription(builtInTexts::Vorsten_Plus_Ostvo_json);
}
::kdp::metadata::Metadata vorstenUsbDalvoMetadata()
{
    // The USB texts are separate from the Plus texts of the same names, so a change to one leaves
    // the other as it is.
    return parseBuiltInDescription(builtInTexts::Vorsten_USB_Dalvo_json);
}
::kdp::metadata::Metadata vorstenUsbTarvoMetadata()
{
    return parseBuiltInDescription(builtInTexts::Vorsten_USB_Tarvo_json);
}
::kdp::metadata::Metadata vorstenUsbOstvoMetadata()
{
    return parseBuiltInDescription(builtInTexts::Vorsten_USB_Ostvo_json);
}

} // namespace vov::tamberly3rdGen
