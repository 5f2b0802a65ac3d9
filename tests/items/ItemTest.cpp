/*
 * These tests run coins and health packs through the stepped world: an item is taken from the
 * object pool, the player is moved onto it, and money, health, sounds, reports and popups are
 * checked after the next frames. SetUp registers both item templates before creating a controller
 * with limit 0, so the tests place their own items through Put. Put gives each item that
 * controller and enters it in the controller's list, which pickup and removal then act on. The
 * last test adds a second controller with limit 2 to check spawning.
 */
#include "engine/locomotion/Animal.h"
#include "items/CoinItem.h"
#include "items/HealthPackItem.h"
#include "items/ItemController.h"
#include "player/Player.h"
#include "wildlife/WildWorld.h"

namespace WildTest {
namespace {

using Quillomb::Game::ItemController;

// Counts the trigger contacts its object's collider starts, by frame.
class ContactProbe : public Engine::Component {
  public:
    std::vector<int> frames;
    void OnTriggerEnter(Engine::Collider&) override {
        frames.push_back(world().time().frameCount());
    }
};

class ItemTest : public WildWorld {
  protected:
    ItemController* items = nullptr;
    std::vector<ContactProbe*> probes;

    void SetUp() override {
        WildWorld::SetUp();
        auto& pool = world.Service<Engine::ObjectPool>();
        Quillomb::Content::ItemConfig coin{"Coin", Quillomb::Content::ItemKind::Coin, 0.5f};
        Quillomb::Content::ItemConfig pack{"HealthPack", Quillomb::Content::ItemKind::HealthPack,
                                           0.5f};
        pool.Register(Quillomb::Content::MakeItemTemplate(world, coin));
        pool.Register(Quillomb::Content::MakeItemTemplate(world, pack));
        items = &Make({"Coin"}, 0);
    }
    // The settings are in place before the frame is stepped, so the controller's first update
    // already sees them. The returned reference points into an object that the world holds.
    ItemController& Make(std::vector<std::string> bots, int limit) {
        auto& go = world.CreateObject("Items");
        auto& c = go.AddComponent<ItemController>();
        c.bots = std::move(bots);
        c.maxCount = limit;
        c.spawnTime = 1;
        c.spawnMinRadius = 5;
        c.spawnMaxRadius = 20;
        c.spawnDestroyRadius = 30;
        // The mask is a set of layer bits, so it takes the shifted bit and not the layer number
        // itself.
        c.mask = 1 << kGround;
        c.popup = popups;
        world.Step(kFrame);
        return c;
    }
    // The name must be one that SetUp registered, since the acquired object is used without a null
    // check. Items placed here skip the controller's own spawning, so the link to it and the list
    // entry are made by hand.
    Engine::GameObject& Put(const char* name, Vector3 at) {
        auto* go = world.Service<Engine::ObjectPool>().Acquire(name, at, {});
        go->GetComponent<Quillomb::Game::InterractibleItem>()->itemController = items;
        items->spawnedObjects.emplace_back(go);
        return *go;
    }
    // Two colliders of the player's animal, on children whose tags contain "Player".
    void TwoColliders() {
        // The spheres have centres 0.4 apart and radii of 0.3, so they overlap and both reach an
        // item at the player's position in the same frame.
        for (float dx : {-0.2f, 0.2f}) {
            auto& part = world.CreateObject("Part", &player->transform());
            part.tag = dx < 0 ? "PlayerHead" : "PlayerBody";
            part.layer = kPlayer;
            part.transform().SetLocalPosition({dx, 0.5f, 0});
            part.AddComponent<Engine::SphereCollider>().SetRadius(0.3f);
            probes.push_back(&part.AddComponent<ContactProbe>());
        }
    }
};

TEST_F(ItemTest, TouchingACoinWithTwoCollidersInOneFramePaysOnce) {
    TwoColliders();
    auto& coin = Put("Coin", {6, 0, 0});
    world.Step(kFrame);
    player->transform().SetPosition({6, 0, 0});
    world.Step(kFrame);
    world.Step(kFrame);
    // The sum over both probes is 1 because the first contact takes the coin away before the
    // second collider can start one.
    EXPECT_EQ(probes[0]->frames.size() + probes[1]->frames.size(), 1u);
    EXPECT_EQ(money->Money(), 1);
    EXPECT_EQ(reports, (std::vector<std::string>{"scores 5 popups 1", "coin"}));
    EXPECT_EQ(Played(), std::vector<std::string>{"coin"});
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_TRUE(items->spawnedObjects.empty());
    ASSERT_EQ(popups->popups.size(), 1u);
    auto* text = popups->popups[0]->GetComponentInChildren<Quillomb::Game::TextMesh>();
    EXPECT_EQ(text->text, "+1");

    // Both contacts delivered in one callback phase, as the physics service may: one payment.
    auto& again = Put("Coin", {-6, 0, 0});
    auto& item = *again.GetComponent<Quillomb::Game::CoinItem>();
    auto colliders = player->gameObject().GetComponentsInChildren<Engine::SphereCollider>();
    ASSERT_EQ(colliders.size(), 2u);
    // Calling the handler directly, with no step between the calls, puts the second contact on an
    // item that has already been collected. Money goes from 1 to 2, not to 3.
    item.OnTriggerEnter(*colliders[0]);
    item.OnTriggerEnter(*colliders[1]);
    EXPECT_EQ(money->Money(), 2);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), std::string("coin")), 2);
    EXPECT_FLOAT_EQ(text->color.r, 1);  // yellow (the alpha is fading already)
    EXPECT_FLOAT_EQ(text->color.g, 235.0f / 255.0f);
    EXPECT_FLOAT_EQ(text->color.b, 4.0f / 255.0f);
}

TEST_F(ItemTest, AHealthPackHealsTenThroughTheHubUpToTheMaximum) {
    TwoColliders();
    auto& vitals = world.CreateObject("Vitals");
    vitals.AddComponent<Engine::Animal>().life = 50;
    auto& p = vitals.AddComponent<Quillomb::Game::Player>();
    p.SetMaxHealth(64);
    p.SetHealth(50);
    game->player = &p;
    // From 50, the first pack gives 60. The second would give 70 and stops at the maximum of 64.
    for (float expected : {60.0f, 64.0f}) {
        Put("HealthPack", {6, 0, 0});
        world.Step(kFrame);
        player->transform().SetPosition({6, 0, 0});
        world.Step(kFrame);
        EXPECT_FLOAT_EQ(p.Health(), expected);
        // Going back to the origin keeps the player off the next pack until it has spent a frame
        // in the world, so each round starts a new contact.
        player->transform().SetPosition({0, 0, 0});
        world.Step(kFrame);
    }
    EXPECT_EQ(Played(), (std::vector<std::string>{"coin", "coin"}));
    // The second pack added just 4 points, from 60 to 64, yet the last popup in the list still
    // reads +10.
    auto* text = popups->popups.back()->GetComponentInChildren<Quillomb::Game::TextMesh>();
    EXPECT_EQ(text->text, "+10");
    EXPECT_FLOAT_EQ(text->color.r, 0);  // green
    EXPECT_FLOAT_EQ(text->color.g, 1);
    EXPECT_FLOAT_EQ(text->color.b, 0);
}

TEST_F(ItemTest, TheControllerKeepsItsLimitAndTakesBackOnlyBeyondTheRemovalDistance) {
    auto& placing = Make({"Coin"}, 2);
    Run(3);
    ASSERT_EQ(placing.spawnedObjects.size(), 2u);
    for (const auto& go : placing.spawnedObjects) {
        const Vector3 at = go->transform().position();
        EXPECT_NEAR(at.y, 0, 1e-3);
        EXPECT_GE(std::sqrt(at.x * at.x + at.z * at.z), 5);
        EXPECT_LE(std::sqrt(at.x * at.x + at.z * at.z), 20);
    }
    // These two coins belong to the controller from SetUp, not to `placing`. At exactly 30, the
    // removal radius, a coin stays; at 31 it is taken back.
    auto& edge = Put("Coin", {30, 0, 0});
    auto& far = Put("Coin", {0, 0, 31});
    Run(2);
    EXPECT_TRUE(edge.activeSelf());
    EXPECT_FALSE(far.activeSelf());
}

}  // namespace
}  // namespace WildTest
