// Hides its own object (a loading overlay shown when the scene starts) `timeToWait` seconds
// after the scene starts. Scene data: timeToWait.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class LoadingScript : public locura::Component {
public:
    void OnStart() override;

    float timeToWait = 10;

private:
    locura::Routine HideAfterWait();
};
