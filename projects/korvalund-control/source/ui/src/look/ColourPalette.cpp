/*
 * Lists the palette's colours as pairs of name and address, built once from a macro table.
 */
#include "ui/look/ColourPalette.h"

namespace tamberly::colourPalette
{

std::span<const Entry> getEntries()
{
#define KC_PALETTE_TABLE_ENTRY(name, text) Entry { #name, &name },
    static const Entry entries[] = { KC_COLOUR_PALETTE(KC_PALETTE_TABLE_ENTRY) };
#undef KC_PALETTE_TABLE_ENTRY
    return entries;
}

} // namespace tamberly::colourPalette
