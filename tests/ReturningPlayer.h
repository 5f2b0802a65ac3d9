#pragma once
// For tests of play that start the game scene in a fresh data folder: call right after the
// scene was loaded outside a frame (its objects start in the next frame), or before the frame
// that loads it (a scene loaded at a frame's end starts its objects then), to play it as a
// returning player does, with the
// first launch's dialog confirmed, the tutorial done and the one-time tips shown, so that none
// of them pauses the game.

#include "content/TutorialScreens.h"
#include "engine/core/World.h"
#include "engine/storage/Settings.h"
#include "progression/GameData.h"

namespace TestSupport {

inline void AsReturningPlayer(Engine::World& world) {
    if (Quillomb::Data::GameData* data = Quillomb::Data::GameData::Instance())
        if (data->customiztionData) {
            data->customiztionData->firstLaunch = false;
            data->customiztionData->showTutorial = false;
        }
    auto& settings = world.Service<Engine::Settings>();
    for (const char* key :
         {Quillomb::Content::kFoodButtonTipKey, Quillomb::Content::kFirstQuestTipName,
          Quillomb::Content::kFamilyTipName})
        settings.SetInt(key, 1);
}

}  // namespace TestSupport
