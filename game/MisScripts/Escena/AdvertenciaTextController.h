// The content warning: the first text with the first picture for `timeBeforeChange` game
// seconds, then the second text with the second picture for `timeToShowText2`, then the text
// goes (unless hideText2 keeps it). Colour changes are 1-second tint cross-fades on real time.
// Scene data: textComponent, image1, image2, timeBeforeChange, timeToShowText2, text1, text2, hideText2.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <glm/glm.hpp>
#include <string>

namespace locura {
class Image;
class Text;
}

class AdvertenciaTextController final : public locura::Component {
public:
    static constexpr float kFundido = 1;

    locura::Ref<locura::Text> textComponent;
    locura::Ref<locura::Image> image1;
    locura::Ref<locura::Image> image2;
    float timeBeforeChange = 3;
    float timeToShowText2 = 5;
    std::string text1 = "Este juego puede contener imágenes perturbadoras.";
    std::string text2 = "Texto 2";
    bool hideText2 = false;
    bool hasChangedText = false;
    bool showText2 = false;
    glm::vec4 startColor{1};
    glm::vec4 transparentColor{1, 1, 1, 0};

    void CambiarTexto();
    void OcultarTexto();

    void OnStart() override;

private:
    locura::Routine Despues(float seconds, void (AdvertenciaTextController::*paso)());
};
