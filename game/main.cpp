// The game's entry point: the engine's app runs it with the game's own facts.
#include "engine/app/App.h"
#include "game/GameInfo.h"

#ifndef LOCURA_DEFAULT_CONTENT
#define LOCURA_DEFAULT_CONTENT "content"
#endif

int main(int argc, char** argv) {
    locura::app::AppInfo info;
    info.gameName = game::kGameName;
    info.version = game::kVersion;
    info.startScene = game::kStartScene;
    info.defaultContentDir = LOCURA_DEFAULT_CONTENT;
    return locura::app::Run(argc, argv, info);
}
