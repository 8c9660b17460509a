#pragma once

// The device descriptions that the program carries for the models whose firmware hands out none:
// UTF-8 JSON texts in the description format, written into the build by
// descriptions/make_third_gen_descriptions.py from its tables.

#include <string_view>

namespace vov::kdp::tamberly::gen3::metadata
{

extern const std::string_view Tamberly_Pimo_3rd_Gen_json;
extern const std::string_view Tamberly_Duon_3rd_Gen_json;
extern const std::string_view Tamberly_Quarn_3rd_Gen_json;
extern const std::string_view Tamberly_Ocren_3rd_Gen_json;
extern const std::string_view Tamberly_Narvo_3rd_Gen_json;
extern const std::string_view Tamberly_Vesk_3rd_Gen_json;
extern const std::string_view Tamberly_Sefra_2nd_Gen_json;
extern const std::string_view Tamberly_Narvo_2nd_Gen_json;
extern const std::string_view Tamberly_Vesk_2nd_Gen_json;
extern const std::string_view Vorsten_Plus_Dalvo_json;
extern const std::string_view Vorsten_Plus_Tarvo_json;
extern const std::string_view Vorsten_Plus_Ostvo_json;
extern const std::string_view Vorsten_USB_Dalvo_json;
extern const std::string_view Vorsten_USB_Tarvo_json;
extern const std::string_view Vorsten_USB_Ostvo_json;

} // namespace vov::kdp::tamberly::gen3::metadata
