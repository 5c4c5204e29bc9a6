/*
 * Compares each frame what the interaction component allows with the state last drawn, and
 * repaints the dot only when the two differ.
 */
#include "game/MisScripts/UI/CrosshairDot.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Image.h"
#include "game/MisScripts/Player/PlayerInteraction.h"

using namespace locura;

void CrosshairDot::OnStart() {
    // The size has to be read before the first Show, which writes sizeDelta from baseSize and
    // would otherwise shrink the dot to zero.
    if (Image* image = dot.Get())
        if (auto* rect = image->Object().GetComponent<RectTransform>()) baseSize = rect->sizeDelta;
    Show(false);
}

void CrosshairDot::OnFrame() {
    const PlayerInteraction* interaction = playerInteraction.Get();
    const bool canUse = interaction && interaction->IsActiveAndEnabled() && interaction->cachedInteractable.Get() &&
                        interaction->CanInteract();
    if (canUse != usable) Show(canUse);
}

void CrosshairDot::Show(bool canUse) {
    usable = canUse;
    Image* image = dot.Get();
    if (!image) return;
    image->color = canUse ? usableColor : idleColor;
    // Scaling from baseSize keeps switches from compounding: at scale 1.6 a width of 10 becomes
    // 16, then 10 again.
    if (auto* rect = image->Object().GetComponent<RectTransform>()) rect->sizeDelta = baseSize * (canUse ? usableScale : 1.0f);
}

LOCURA_REGISTER(CrosshairDot) {
    using C = CrosshairDot;
    c.Field("playerInteraction", &C::playerInteraction);
    c.Field("dot", &C::dot);
    c.Field("idleColor", &C::idleColor);
    c.Field("usableColor", &C::usableColor);
    c.Field("usableScale", &C::usableScale);
    c.Property("showsUsable", &C::ShowsUsable, nullptr);
}
