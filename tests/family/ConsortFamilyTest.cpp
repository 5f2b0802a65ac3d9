/*
 * Follows a consort after it has joined the player's family: it keeps near the player, ignores
 * damage, attacks what the player hits or what bites the player, and is brought back when it falls
 * too far behind. SetUp takes the normal route to a member, meeting a candidate and pressing the
 * button. The tests then raise a hit or move a body, let game time run and read the member's
 * state, target and position.
 */
#include "FamilyScene.h"
#include "engine/locomotion/Animal.h"
#include "engine/locomotion/AnimalAttackTrigger.h"
#include "engine/pool/ObjectPool.h"
#include "wildlife/AnimalBot.h"

namespace FamilyTest {
namespace {

class ConsortFamilyTest : public FamilyScene {
  protected:
    // Points into the world, which owns the member. A failed assertion in SetUp leaves it null,
    // but then the test body is not run.
    Family::ConsortFamily* consort = nullptr;

    void SetUp() override {
        FamilyScene::SetUp();
        MeetCandidate();
        PressMakeFamily();
        Run(0.2);
        const auto members = Members();
        ASSERT_EQ(members.size(), 1u);
        consort = members[0];
    }
    float DistanceToPlayer() const {
        return Vector3::Distance(consort->transform().position(),
                                 Game::GameState::instance()->player->transform().position());
    }
    void PlayerHits(Engine::Component& target) {
        // Raises the attack trigger's event directly, so no swing has to connect. It deals no
        // damage by itself, which is why the hits counted on a dummy are the member's own.
        Game::GameState::instance()->playerAttackTrigger2->EnemyAttacked.Raise(target);
    }
};

TEST_F(ConsortFamilyTest, AMemberFollowsThePlayerAndTakesNoDamage) {
    EXPECT_EQ(consort->CurrentState(), Family::ConsortFamily::State::Follow);
    EXPECT_FLOAT_EQ(consort->health, 30);
    // Either hit is far above the health of 30, so any damage that got through would show. With no
    // attacker given, there is also nothing to strike back at, and the state stays as it was.
    consort->GetHit(nullptr, 1000);
    consort->GetHit(nullptr, 1000);
    EXPECT_FLOAT_EQ(consort->health, 30);
    EXPECT_FALSE(consort->IsDead());
    EXPECT_EQ(consort->CurrentState(), Family::ConsortFamily::State::Follow);

    Engine::Transform& player = PlayerBody();
    player.SetPosition(player.position() + Vector3{12, 0, 0});
    Run(8);
    EXPECT_LT(DistanceToPlayer(), 6) << "the member stayed behind";
}

TEST_F(ConsortFamilyTest, ThePlayersHitSendsTheMemberAfterTheTargetOnceASecondUntilItDies) {
    Dummy& first = PlaceDummy(consort->transform().position() + Vector3{0, 0, 1.5f});
    PlayerHits(first);
    EXPECT_EQ(consort->CurrentState(), Family::ConsortFamily::State::Attack);
    EXPECT_EQ(first.hits, 1);  // the first strike at once
    // Keeps the running routine alive through this pointer, so comparing it later proves that the
    // same routine goes on: a new one could not take over its address.
    const auto routine = consort->attackEnemyCoroutine.Entry().lock();
    // Strikes fall at about 0, 1 and 2 s, so 2.1 s make three, counting the one already landed.
    Run(2.1);
    EXPECT_EQ(first.hits, 3);
    EXPECT_FLOAT_EQ(first.health, 1000 - 3 * consort->damage);

    // A newer target replaces the first on the routine's next step; the routine goes on.
    Dummy& second = PlaceDummy(consort->transform().position() + Vector3{1.5f, 0, 0});
    PlayerHits(second);
    EXPECT_EQ(consort->attackEnemyCoroutine.Entry().lock(), routine);
    // The new target waits for the routine's next step instead of being struck at once, so the
    // exact count depends on the phase; two strikes are certain to fit.
    Run(2.1);
    EXPECT_EQ(first.hits, 3);
    EXPECT_GE(second.hits, 2);

    second.health = 0;
    // Just over one interval, enough for the routine to take its next step, find the target dead
    // and end.
    Run(1.1);
    EXPECT_EQ(consort->CurrentState(), Family::ConsortFamily::State::Follow);
    EXPECT_FALSE(consort->attackEnemyCoroutine.IsRunning());
    // A dead target reported by a hit does not start an attack.
    PlayerHits(second);
    EXPECT_EQ(consort->CurrentState(), Family::ConsortFamily::State::Follow);
}

TEST_F(ConsortFamilyTest, AnAnimalThatBitesThePlayerBecomesTheMembersTarget) {
    Engine::Transform& player = PlayerBody();
    Engine::GameObject* wolfObject = world->Service<Engine::ObjectPool>().Acquire(
        "wolf", player.position() + Vector3{0, 0, 3}, Engine::Quaternion::identity());
    ASSERT_NE(wolfObject, nullptr);
    auto* wolf = wolfObject->GetComponent<Game::AnimalBot>();
    ASSERT_NE(wolf, nullptr);
    Run(0.1);
    wolf->SetEnemy(Game::GameState::instance()->player.get());
    const float playerHealth = Game::GameState::instance()->player->Health();
    // Waits for a real bite, seen as a drop in the player's health, and the checks follow straight
    // after it.
    StepUntil([&] { return Game::GameState::instance()->player->Health() < playerHealth; }, 6);

    EXPECT_EQ(consort->CurrentState(), Family::ConsortFamily::State::Attack);
    EXPECT_EQ(consort->Enemy(), static_cast<Game::IDamagable*>(wolf));
    Run(4);
    EXPECT_LT(wolf->CurrHealth(), wolf->MaxHealth()) << "the member never struck the biter";

    // The player's own target still takes over, as before.
    Dummy& dummy = PlaceDummy(consort->transform().position() + Vector3{1.5f, 0, 0});
    // The member is still busy with the wolf here, so this shows that the player's choice replaces
    // a target that is already set.
    PlayerHits(dummy);
    EXPECT_EQ(consort->Enemy(), static_cast<Game::IDamagable*>(&dummy));
    // Another member striking the player (it never does) is no target.
    Game::GameState::instance()->player->GetHit(consort, 0);
    EXPECT_EQ(consort->Enemy(), static_cast<Game::IDamagable*>(&dummy));
}

TEST_F(ConsortFamilyTest, AMemberMoreThan120MetresAwayIsSetDownBehindThePlayerAtTheNextCheck) {
    // Held in place, so that only the regroup moves it.
    consort->GetComponent<Engine::Animal>()->SetEnabled(false);
    Engine::Transform& player = PlayerBody();
    const Vector3 near = player.position() + Vector3{119.5f, 0, 0};
    consort->transform().SetPosition(near);
    // Half a metre inside the limit. Both runs have the same length, long enough for a check to
    // fall within them, so only the distance differs between the two halves of the test.
    Run(10.2);
    EXPECT_EQ(consort->transform().position(), near);

    consort->transform().SetPosition(player.position() + Vector3{120.5f, 0, 0});
    Run(10.2);
    // Four metres behind the player along its facing direction and three metres up.
    const Vector3 expected = player.position() - player.forward() * 4 + Vector3{0, 3, 0};
    EXPECT_LT(Vector3::Distance(consort->transform().position(), expected), 0.01f);
}

}  // namespace
}  // namespace FamilyTest
