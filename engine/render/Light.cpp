#include "engine/render/Light.h"

#include "engine/core/TypeRegistry.h"

LOCURA_REGISTER_NAMED(locura::Light, "Light") {
    using locura::Light;
    // Also readable and animatable by name, besides the scene file's own "enabled" key.
    c.Property("enabled", &locura::Component::Enabled, &locura::Component::SetEnabled);
    c.Field("type", &Light::type);
    // A component's "type" key in scene files names its class, so scene data sets the kind here.
    c.Field("lightType", &Light::type);
    c.Field("intensity", &Light::intensity);
    c.Field("range", &Light::range);
    c.Field("spotAngle", &Light::spotAngle);
    c.Field("color", &Light::color);
    c.Field("shadows", &Light::shadows);
}
