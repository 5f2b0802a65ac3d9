#pragma once
// Keeps the texts a scene builder wrote in the current language. Builders write a label's text
// from its key at build time; after a scene is built, every label still showing the text of a
// localisation key gets an Engine::LocalizedText for that key, so that a language change
// rewrites it at once (and an inactive label when it is next shown). Labels that code fills in
// later (counters, names, messages) show no key's text at build time and are left alone; their
// owners refresh them.

#include <string>

namespace Engine {
class World;
}

namespace Quillomb::Content {

/// Gives every label of the active scene (inactive ones included) that shows exactly the text
/// of one key in the current language a LocalizedText for that key. A text that several keys
/// share counts when those keys read the same in every language; otherwise it is left alone.
/// Labels that already have a LocalizedText keep theirs. Returns how many it gave one.
int LocalizeSceneTexts(Engine::World& world);

}  // namespace Quillomb::Content
