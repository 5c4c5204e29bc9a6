/*
 * Reads and writes byte colours as JSON arrays of four, and registers the colour record's fields.
 */
#include "game/menu/ThemedUIData.h"

#include "engine/core/TypeRegistry.h"

namespace locura {

bool Codec<Color32>::Read(const Json& j, Color32& v, ReadContext& ctx, std::string& err) {
    if (!j.is_array() || j.size() != 4) return err = "expected four whole numbers 0..255", false;
    // Filled aside and copied to v only at the end, so an error in a later channel leaves v as it
    // was.
    Color32 read{};
    for (int i = 0; i < 4; ++i) {
        int channel = 0;
        if (!Codec<int>::Read(j[i], channel, ctx, err)) return false;
        // Checked as an int before the narrowing: 256 cast straight to uint8_t would become 0.
        if (channel < 0 || channel > 255) return err = "colour byte " + std::to_string(channel) + " outside 0..255", false;
        read[i] = static_cast<uint8_t>(channel);
    }
    v = read;
    return true;
}

// The same r, g, b, a order that Read fills by index.
Json Codec<Color32>::Write(const Color32& v) { return Json::array({v.r, v.g, v.b, v.a}); }

} // namespace locura

LOCURA_REGISTER(ThemedUIData) {
    c.Field("custom1Color", &ThemedUIData::custom1Color);
    c.Field("custom1TextColor", &ThemedUIData::custom1TextColor);
    c.Field("custom2Color", &ThemedUIData::custom2Color);
    c.Field("custom2TextColor", &ThemedUIData::custom2TextColor);
    c.Field("custom3Color", &ThemedUIData::custom3Color);
    c.Field("custom3TextColor", &ThemedUIData::custom3TextColor);
    c.Field("currentColor", &ThemedUIData::currentColor);
    c.Field("textColor", &ThemedUIData::textColor);
}
