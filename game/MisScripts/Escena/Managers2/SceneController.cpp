/*
 * Reads per-scene view settings from JSON and applies the matching one to a camera and a light.
 * The codec's Read and Write handle single entries of the list, while OnStart finds the two
 * components, picks an entry by the active scene's name and hands its values to Aplicar. Aplicar
 * also receives the fallback values, so both cases share the same warnings.
 */
#include "game/MisScripts/Escena/Managers2/SceneController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

using namespace locura;

// Strict about keys but not about completeness: an unknown key is an error, while a missing one
// keeps its default, so an entry with only sceneName gets distance 100 and the light off.
bool Codec<SceneSettings>::Read(const Json& j, SceneSettings& v, ReadContext& ctx, std::string& err) {
    if (!j.is_object()) return err = "expected { \"sceneName\": ..., \"cameraDistance\": ..., \"enableLight\": ... }", false;
    // Filled apart from v, so a failure halfway through leaves the caller's value untouched.
    SceneSettings out;
    for (const auto& [key, value] : j.items()) {
        bool ok = true;
        if (key == "sceneName") ok = Codec<std::string>::Read(value, out.sceneName, ctx, err);
        else if (key == "cameraDistance") ok = Codec<float>::Read(value, out.cameraDistance, ctx, err);
        else if (key == "enableLight") ok = Codec<bool>::Read(value, out.enableLight, ctx, err);
        else return err = "unknown key \"" + key + "\" of a scene setting", false;
        // Puts the key in front of the codec's own message, so the error tells which member was
        // wrong.
        if (!ok) return err = key + ": " + err, false;
    }
    v = std::move(out);
    return true;
}

// Writes all three keys, defaults included, under the names Read accepts.
Json Codec<SceneSettings>::Write(const SceneSettings& v) {
    return Json{{"sceneName", v.sceneName}, {"cameraDistance", v.cameraDistance}, {"enableLight", v.enableLight}};
}

void SceneController::OnStart() {
    mainCamera = GetComponent<Camera>();
    flashlight = Object().GetComponentInChildren<Light>(true);
    const std::string escena = SceneManager::ActiveSceneName();
    for (const SceneSettings& ajuste : sceneSettings) {
        if (ajuste.sceneName != escena) continue;
        Aplicar(ajuste.cameraDistance, ajuste.enableLight);
        // Ends the search at the first match, so a later entry for the same scene has no effect.
        return;
    }
    Aplicar(kDistanciaSinAjuste, false);
}

// Camera and light are handled independently: if one is absent, a warning names this object and
// the other is still set.
void SceneController::Aplicar(float cameraDistance, bool enableLight) {
    const std::string who = "SceneController en \"" + Object().Name() + "\": ";
    if (Camera* camera = mainCamera.Get()) camera->farClipPlane = cameraDistance;
    else Log::Warn(who + "no hay cámara en el objeto; la distancia de visión no cambia");
    if (Light* light = flashlight.Get()) light->SetEnabled(enableLight);
    else Log::Warn(who + "no hay luz en el objeto ni debajo; la linterna no cambia");
}

LOCURA_REGISTER(SceneController) {
    c.Field("sceneSettings", &SceneController::sceneSettings);
    c.Field("mainCamera", &SceneController::mainCamera);
    c.Field("flashlight", &SceneController::flashlight);
}
