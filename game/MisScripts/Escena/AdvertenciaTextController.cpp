/*
 * Runs a timed sequence in which each step starts the wait for the next: OnStart shows the first
 * text and waits for CambiarTexto, which waits for OcultarTexto. With the defaults the change
 * comes at 3 s and the hiding at 3 + 5 = 8 s. Both steps can also be called by name, so flags keep
 * them from running out of turn.
 */
#include "game/MisScripts/Escena/AdvertenciaTextController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace locura;

namespace {
// Switches the picture's whole object, not just the image component; an unassigned picture is
// skipped.
void Mostrar(const Ref<Image>& image, bool visible) {
    if (Image* i = image.Get()) i->Object().SetActive(visible);
}
} // namespace

void AdvertenciaTextController::OnStart() {
    Text* texto = textComponent.Get();
    // Without a text component no timer starts and the pictures stay as the scene has them.
    if (!texto) {
        Log::Error("AdvertenciaTextController: no se ha asignado ningún componente de texto");
        return;
    }
    startColor = texto->color;
    // Same colour with alpha 0, for example (1, 0.5, 0, 1) becomes (1, 0.5, 0, 0).
    transparentColor = {startColor.r, startColor.g, startColor.b, 0};
    texto->SetText(text1);
    texto->color = startColor;
    Mostrar(image1, true);
    Mostrar(image2, false);
    StartRoutine(Despues(timeBeforeChange, &AdvertenciaTextController::CambiarTexto));
}

// Takes the step as a member pointer, so one routine serves both waits.
Routine AdvertenciaTextController::Despues(float seconds, void (AdvertenciaTextController::*paso)()) {
    co_await Wait{seconds};
    (this->*paso)();
}

void AdvertenciaTextController::CambiarTexto() {
    Text* texto = textComponent.Get();
    // If the change is called early, say at 1 s, the timer's own call at 3 s ends here, and the
    // hiding comes at 6 s.
    if (hasChangedText || !texto) return;
    texto->CrossFadeColor(startColor, kFundido, true, false);
    texto->SetText(text2);
    hasChangedText = true;
    showText2 = true;
    StartRoutine(Despues(timeToShowText2, &AdvertenciaTextController::OcultarTexto));
    Mostrar(image1, false);
    Mostrar(image2, true);
}

void AdvertenciaTextController::OcultarTexto() {
    Text* texto = textComponent.Get();
    // showText2 makes a call before the change do nothing. The second picture is not touched by
    // this step.
    if (!showText2 || hideText2 || !texto) return;
    texto->CrossFadeColor(transparentColor, kFundido, true, false);
    texto->SetText("");
}

LOCURA_REGISTER(AdvertenciaTextController) {
    c.Field("textComponent", &AdvertenciaTextController::textComponent);
    c.Field("image1", &AdvertenciaTextController::image1);
    c.Field("image2", &AdvertenciaTextController::image2);
    c.Field("timeBeforeChange", &AdvertenciaTextController::timeBeforeChange);
    c.Field("timeToShowText2", &AdvertenciaTextController::timeToShowText2);
    c.Field("text1", &AdvertenciaTextController::text1);
    c.Field("text2", &AdvertenciaTextController::text2);
    c.Field("hideText2", &AdvertenciaTextController::hideText2);
    c.Field("hasChangedText", &AdvertenciaTextController::hasChangedText);
    c.Field("showText2", &AdvertenciaTextController::showText2);
    c.Field("startColor", &AdvertenciaTextController::startColor);
    c.Field("transparentColor", &AdvertenciaTextController::transparentColor);
    c.Op("CambiarTexto", &AdvertenciaTextController::CambiarTexto);
    c.Op("OcultarTexto", &AdvertenciaTextController::OcultarTexto);
}
