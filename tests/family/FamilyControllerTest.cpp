/*
 * Covers the making of a family: a candidate is met, the button pressed, a consort record added
 * and saved, and the candidate's body turned into a member. Records and bodies are checked apart,
 * because a record can exist without a body until the next start places one. The remaining tests
 * deal with the drawing of unused names, the texts each language must hold, and which colliders of
 * the player keep the button visible.
 */
#include <set>

#include "FamilyScene.h"
#include "engine/physics/Collider.h"
#include "engine/pool/ObjectPool.h"
#include "family/FamilySpawner.h"
#include "wildlife/Bot.h"
#include "wildlife/LevelDependentSpawner.h"

namespace FamilyTest {
namespace {

using FamilyControllerTest = FamilyScene;

// Gathers the texts numbered 1 to 20 under a prefix, such as "female1" to "female20". Repeated
// names collapse in the set, so its size is the number of different names.
std::set<std::string> Texts(Engine::TextService& texts, const char* prefix) {
    std::set<std::string> out;
    for (int i = 1; i <= 20; ++i)
        out.insert(texts.Get(prefix + std::to_string(i)));
    return out;
}

TEST_F(FamilyControllerTest, MeetingACandidateAndPressingTheButtonMakesTheConsortOfTheOtherGender) {
    for (const SkillData::Gender playerGender :
         {SkillData::Gender::Male, SkillData::Gender::Female}) {
        SCOPED_TRACE(static_cast<int>(playerGender));
        if (playerGender == SkillData::Gender::Female) {
            // The first round has left a save with a consort in it. Without wiping the directory,
            // the second round would start with a family already made and the press would create
            // nothing.
            fs::remove_all(dir);
            fs::create_directories(dir);
            Start();
        }
        PlayerRecord()->gender = playerGender;
        int familyMade = 0;
        Game::GameState::instance()->FamilyMade.Add([&] { ++familyMade; });
        auto& candidate = MeetCandidate();
        // The press removes the Consort component from this object, so the later checks go through
        // the object and leave the candidate reference alone.
        Engine::GameObject& body = candidate.gameObject();
        auto* bot = body.GetComponent<Game::Bot>();
        ASSERT_NE(bot, nullptr);
        auto* mates = world->FindObjectOfType<Game::LevelDependentSpawner>();
        // Shows that the spawner does list the candidate beforehand; otherwise the empty list
        // after the press would prove nothing.
        ASSERT_EQ(mates->spawnedObjects.size(), 1u);
        const int saves = Saves();

        PressMakeFamily();

        const auto consorts = Of(SkillData::CharType::Consort);
        ASSERT_EQ(consorts.size(), 1u);
        const bool male = playerGender == SkillData::Gender::Male;
        EXPECT_EQ(consorts[0]->gender, male ? SkillData::Gender::Female : SkillData::Gender::Male);
        // A male player gets a consort with a female name and the other way round, so the name is
        // looked up in the list opposite to the player's gender.
        EXPECT_TRUE(Texts(world->Service<Engine::TextService>(), male ? "female" : "male")
                        .count(consorts[0]->name))
            << consorts[0]->name;
        EXPECT_EQ(consorts[0]->Level(), 1);
        EXPECT_EQ(consorts[0]->SkillPointsAvailable(), 0);
        EXPECT_FALSE(MakeFamilyButton().activeSelf());
        EXPECT_EQ(familyMade, 1);
        EXPECT_EQ(Controller().message->textUI->text, Text("successMakeFamily"));
        EXPECT_TRUE(Controller().message->objectToFade->activeSelf());
        // Saved when the record was added and again after the announcement.
        EXPECT_EQ(Saves(), saves + 2);
        // The candidate is the consort now: a member that its spawner no longer lists.
        EXPECT_NE(body.GetComponent<Family::ConsortFamily>(), nullptr);
        EXPECT_EQ(body.GetComponent<Family::Consort>(), nullptr);
        EXPECT_EQ(body.GetComponent<Game::Bot>(), nullptr);
        EXPECT_TRUE(mates->spawnedObjects.empty());
        EXPECT_EQ(mates->maxObjectCount, 0);
    }
}

TEST_F(FamilyControllerTest, WithAConsortAlreadyThereThePressCreatesNothingButHidesAndSaves) {
    MeetCandidate();
    PressMakeFamily();
    // The first press hid the button, so it is shown again by hand, with no candidate attached, to
    // let a second press run.
    Controller().ActivateButtonMakeFamily(true, nullptr);
    const int saves = Saves();
    const std::size_t records = Skills().characters.Count();
    // Clears the message of the first press, so that one shown by the second press would be
    // noticed.
    Controller().message->Reset();

    PressMakeFamily();

    EXPECT_EQ(Skills().characters.Count(), records);
    EXPECT_FALSE(MakeFamilyButton().activeSelf());
    // One save and not the two of a successful press, since no record is added.
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_FALSE(Controller().message->objectToFade->activeSelf());
}

TEST_F(FamilyControllerTest,
       ACandidateTakenBackBeforeThePressStillGivesAConsortPlacedAtTheNextStart) {
    auto& candidate = MeetCandidate();
    // Hands the body back to the pool and runs a frame before the button is shown by hand, so the
    // press finds no candidate to turn into a member.
    world->Service<Engine::ObjectPool>().Release(candidate.gameObject());
    world->Step(kFrame);
    Controller().ActivateButtonMakeFamily(true, nullptr);
    int familyMade = 0;
    Game::GameState::instance()->FamilyMade.Add([&] { ++familyMade; });

    PressMakeFamily();

    ASSERT_EQ(Of(SkillData::CharType::Consort).size(), 1u);
    EXPECT_EQ(familyMade, 1);
    // The record is made and announced, yet no body stands for it in this session.
    EXPECT_TRUE(Members().empty());
    // The parked candidate stays a candidate for the pool.
    EXPECT_NE(candidate.gameObject().GetComponent<Family::Consort>(), nullptr);
    // Copied as a string, so it can be compared after the restart whatever becomes of the record
    // it came from.
    const std::string name = Of(SkillData::CharType::Consort)[0]->name;

    Start();
    ASSERT_EQ(Of(SkillData::CharType::Consort).size(), 1u);
    EXPECT_EQ(Of(SkillData::CharType::Consort)[0]->name, name);
    const auto members = Members();
    ASSERT_EQ(members.size(), 1u);
    // Placed 2 m along +x from where the player stood at the start; the record drives its stats.
    EXPECT_EQ(members[0]->gameObject().name, Family::FamilySpawner::CONSORT);
    EXPECT_EQ(members[0]->gameObject().GetComponent<Family::Consort>(), nullptr);
    EXPECT_FLOAT_EQ(members[0]->maxHealth, 30);
    EXPECT_FLOAT_EQ(members[0]->damage, 0.5f);
    // The consort is already in the family at this start, so the spawner must not put out another
    // candidate.
    EXPECT_TRUE(world->FindObjectOfType<Game::LevelDependentSpawner>()->spawnedObjects.empty());
}

TEST_F(FamilyControllerTest, ADrawnNameIsOneNoOtherRecordUses) {
    // Every female text but one is taken: the draw must find the last free one.
    auto& texts = world->Service<Engine::TextService>();
    std::vector<std::string> all;
    for (int i = 1; i <= 20; ++i)
        all.push_back(texts.Get("female" + std::to_string(i)));
    const std::set<std::string> distinct(all.begin(), all.end());
    ASSERT_GE(distinct.size(), 5u) << "the shipped lists must hold at least five names";
    // The set is sorted, so this is the last name in order; any of them would serve, as long as
    // exactly one stays free.
    const std::string freeName = *distinct.rbegin();
    // The records are babies, not consorts: a name counts as used whatever the type of the
    // character that bears it.
    for (const std::string& n : distinct)
        if (n != freeName)
            Skills().characters.Add(std::make_shared<SkillData::CharacterSkills>(
                n, SkillData::CharType::Baby, SkillData::Gender::Female));
    // One draw could hit the free name by luck, so it is repeated. Drawing does not reserve the
    // name, which is why the same answer is right each time.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Controller().FindName(SkillData::Gender::Female), freeName);
    // With every text taken (only a damaged language file can do that) it still ends.
    Skills().characters.Add(std::make_shared<SkillData::CharacterSkills>(
        freeName, SkillData::CharType::Baby, SkillData::Gender::Female));
    const std::string last = Controller().FindName(SkillData::Gender::Female);
    // With the list used up, the result must be something outside it, so that it still matches no
    // record.
    EXPECT_EQ(distinct.count(last), 0u);
}

TEST_F(FamilyControllerTest, EveryShippedLanguageHasTheFamilyTextsAndFiveDifferentNamesPerList) {
    auto& texts = world->Service<Engine::TextService>();
    for (const std::string& code : texts.LanguageCodes()) {
        SCOPED_TRACE(code);
        // The lookups below ask for the current language, so it has to be switched before each
        // round.
        texts.SetCurrentLanguage(code);
        for (const char* key :
             {"successMakeFamily", "familyMustBeAtLvl3", "familyMustBeAtLvl6",
              "familyCantHaveChildrenNow", "familyCantHaveMoreChildren", "charNameTooShort",
              "charIdenticalName", "Family", "FamilyMake", "FamilyMakeBaby", "FamilyFeed"})
            EXPECT_TRUE(texts.HasText(key)) << key;
        for (const char* list : {"female", "male"}) {
            for (int i = 1; i <= 20; ++i)
                EXPECT_TRUE(texts.HasText(list + std::to_string(i))) << list << i;
            // All twenty keys must exist, but their texts may repeat; at least five have to
            // differ.
            EXPECT_GE(Texts(texts, list).size(), 5u) << list;
        }
    }
}

}  // namespace
}  // namespace FamilyTest

namespace FamilyTest {
namespace {

TEST_F(FamilyControllerTest, TheButtonStaysWhileTheBodyIsInsideThoughAnAttackVolumeLeaves) {
    Family::Consort& candidate = MeetCandidate();
    Engine::Transform* volume = PlayerBody().Find("AttackTrigger1");
    ASSERT_NE(volume, nullptr);
    Engine::Collider* attack = volume->gameObject().GetComponent<Engine::Collider>();
    ASSERT_NE(attack, nullptr);
    // A strike's volume comes and goes while the body stands at the candidate.
    candidate.OnTriggerEnter(*attack);
    candidate.OnTriggerExit(*attack);
    EXPECT_TRUE(MakeFamilyButton().activeSelf());
    // Walking away takes the body out as well.
    PlayerBody().SetPosition(PlayerBody().position() + Vector3{25, 0, 0});
    // The exit is reported by the physics while frames run, unlike the two direct calls above, so
    // the move needs some time to take effect.
    Run(0.3);
    EXPECT_FALSE(MakeFamilyButton().activeSelf());
}

}  // namespace
}  // namespace FamilyTest
