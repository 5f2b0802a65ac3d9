/*
 * Picks the nearest active target and keeps an arrow turned toward it. Enable gathers the targets
 * and starts two routines that share currentTarget: one turns the arrow each frame, the other
 * chooses anew at intervals and, once no target is left, ends both. CalculateTarget also decides
 * whether the arrow is visible.
 */
#include "quests/QuestArrow.h"

#include "quests/IArrowTarget.h"

namespace Quillomb::Data::Levels {

void QuestArrow::OnDisable() {
    StopAllRoutines();
}

void QuestArrow::ShowArrow(bool show) {
    if (Engine::Transform* arrow = arrowTransform.get()) arrow->gameObject().SetActive(show);
}

void QuestArrow::Enable(const std::vector<Engine::Ref<Engine::GameObject>>& quest) {
    targets.clear();
    for (const auto& ref : quest) {
        const Engine::GameObject* go = ref.get();
        if (!go) continue;
        // IArrowTarget is no component type, so every component is fetched and asked by a cross
        // cast.
        for (Engine::Component* c : go->GetComponentsInChildren<Engine::Component>())
            if (dynamic_cast<IArrowTarget*>(c)) targets.emplace_back(c);
    }
    if (targets.empty()) return;
    currentTarget = CalculateTarget();
    hasTargets = false;
    if (!currentTarget) return;
    hasTargets = true;
    // Routines of an earlier quest end first, or two of each would run.
    StopRoutine(pointOnTargetCr);
    StopRoutine(recalculateTargetCr);
    pointOnTargetCr = StartRoutine(PointOnTarget());
    recalculateTargetCr = StartRoutine(RecalculateTarget());
}

void QuestArrow::Disable() {
    StopAllRoutines();
    hasTargets = false;
    ShowArrow(false);
}

Engine::Transform* QuestArrow::CalculateTarget() {
    Engine::Transform* arrow = arrowTransform.get();
    const Engine::Vector3 p = arrow ? arrow->position() : transform().position();
    IArrowTarget* kept = nullptr;
    float best = 0;
    for (const auto& ref : targets) {
        auto* target = dynamic_cast<IArrowTarget*>(ref.get());
        if (!target || !target->IsActive()) continue;
        const float d = Engine::Vector3::Distance(p, target->GetTransform().position());
        if (!kept || d < best) {
            kept = target;
            best = d;
        }
    }
    // best belongs to kept: with a drawing distance of 7, a target at 7 m hides the arrow and one
    // at 7.5 m shows it.
    ShowArrow(kept && best > kept->DistDrawArrow());
    return kept ? &kept->GetTransform() : nullptr;
}

Engine::Routine QuestArrow::PointOnTarget() {
    for (;;) {
        Engine::Transform* arrow = arrowTransform.get();
        Engine::Transform* target = currentTarget.get();
        if (arrow && target) arrow->LookAt(target->position());
        co_await Engine::NextFrame{};
    }
}

Engine::Routine QuestArrow::RecalculateTarget() {
    while (hasTargets) {
        co_await Engine::WaitForSeconds{kRetargetSeconds};
        currentTarget = CalculateTarget();
        if (!currentTarget) {
            // Clearing the flag ends this loop at its next test; the pointing loop has no end of
            // its own and must be stopped.
            hasTargets = false;
            StopRoutine(pointOnTargetCr);
        }
    }
}

}  // namespace Quillomb::Data::Levels
