/*
 * Polls the key each frame and, on a press, walks the list in order and stops after a single
 * click.
 */
#include "game/MisScripts/UI/BotonAtras.h"

#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

using namespace locura;

void BotonAtras::OnFrame() {
    if (Input::GetKeyDown(kTecla)) Atras();
}

void BotonAtras::Atras() {
    for (const Ref<Button>& ref : botones) {
        Button* boton = ref.Get();
        // An empty reference is passed over just like a hidden button.
        if (!boton || !boton->IsActiveAndEnabled() || !boton->Interactable()) continue;
        boton->Click();
        return;
    }
}

LOCURA_REGISTER(BotonAtras) {
    c.Field("botones", &BotonAtras::botones);
    c.Op("Atras", &BotonAtras::Atras);
}
