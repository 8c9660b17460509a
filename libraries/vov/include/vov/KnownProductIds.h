#pragma once

// USB product identifiers of the models that the device layer names in code.

#include "vov/Identifiers.h"

namespace vov::KnownProductIds
{

inline constexpr ProductId Tamberly_Gen1_Sefra = 0x4C12;
inline constexpr ProductId Tamberly_Gen2_Vesk = 0x4E01;
inline constexpr ProductId Tamberly_Gen2_Sefra = 0x4E03;
inline constexpr ProductId Tamberly_Gen2_Narvo = 0x4E04;
inline constexpr ProductId Vorsten_Dalvo_Usb = 0x4E06;
inline constexpr ProductId Vorsten_Tarvo_Usb = 0x4E07;
inline constexpr ProductId Vorsten_Ostvo_Usb = 0x4E08;
inline constexpr ProductId VorstenPlus_Dalvo = 0x4E0A;
inline constexpr ProductId VorstenPlus_Tarvo = 0x4E0B;
inline constexpr ProductId VorstenPlus_Ostvo = 0x4E0C;
inline constexpr ProductId Tamberly_Gen3_Duon = 0x4E10;
inline constexpr ProductId Tamberly_Gen3_Pimo = 0x4E11;
inline constexpr ProductId Tamberly_Gen3_Quarn = 0x4E12;
inline constexpr ProductId Tamberly_Gen3_Ocren = 0x4E13;
inline constexpr ProductId Tamberly_Gen3_Narvo = 0x4E14;
inline constexpr ProductId Tamberly_Gen3_Vesk = 0x4E15;
inline constexpr ProductId Pellmuth_One = 0x4E16;
inline constexpr ProductId Pellmuth_Two = 0x4E17;
inline constexpr ProductId Tamberly_Gen4_Pimo = 0x4E18;
inline constexpr ProductId Tamberly_Gen4_Duon = 0x4E19;
inline constexpr ProductId Tamberly_Gen4_Quarn = 0x4E1A;
inline constexpr ProductId Tamberly_Gen4_Hexor = 0x4E1B;
inline constexpr ProductId Tamberly_Gen4_Brask = 0x4E1C;
inline constexpr ProductId Tamberly_Gen4_Vesk = 0x4E1D;
inline constexpr ProductId Zeq_Zenth = 0x4E1E;
// The two products of each of the tolvane and zq families.
inline constexpr ProductId Tolvane_First = 0x4F00;
inline constexpr ProductId Tolvane_Last = 0x4F01;
inline constexpr ProductId Zq_First = 0x4F10;
inline constexpr ProductId Zq_Last = 0x4F11;

// The fourth-generation models that carry a co-processor: Hexor, Brask and Vesk.
constexpr bool isTamberly4thGenMultiProcessor(ProductId productId) noexcept
{
    return productId - Tamberly_Gen4_Hexor < 3;
}

} // namespace vov::KnownProductIds
