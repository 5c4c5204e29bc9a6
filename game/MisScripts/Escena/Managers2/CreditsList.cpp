/*
 * Builds the whole credits string in memory and sets it on the text once.
 */
#include "game/MisScripts/Escena/Managers2/CreditsList.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

void CreditsList::OnStart() {
    locura::Text* texto = creditsText.Get();
    if (!texto) {
        locura::Log::Warn("CreditsList en \"" + Object().Name() + "\": falta creditsText; no se muestran los créditos");
        return;
    }
    // The names A and B give two breaks, then A, a break, B and a break; an empty list leaves just
    // the two breaks.
    std::string creditos = "\n\n";
    for (const std::string& nombre : artistNames) creditos += nombre + "\n";
    texto->SetText(std::move(creditos));
}

LOCURA_REGISTER(CreditsList) {
    c.Field("creditsText", &CreditsList::creditsText);
    c.Field("artistNames", &CreditsList::artistNames);
}
