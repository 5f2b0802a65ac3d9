/*
 * Checks the money record and the upgrade catalogue on plain objects, without a world or a hub.
 * The money test watches the change events, while the upgrade tests cover the price of a level and
 * the lookup of entries by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progression/MoneyData.h"
#include "progression/UpgradeData.h"

namespace {

using Quillomb::Data::MoneyData;
using Quillomb::Menu::Upgrades::UpgradeData;

// The callbacks read the value back, so the log also shows that it is stored before its event is
// raised.
TEST(MoneyData, EveryWriteRaisesItsEventEvenWithoutChange) {
    MoneyData money;
    std::vector<std::string> log;
    money.MoneyChanged.Add([&] { log.push_back("money" + std::to_string(money.Money())); });
    money.FoodChanged.Add([&] { log.push_back("food" + std::to_string(money.Food())); });
    money.SetMoney(0);
    money.SetMoney(-4);  // no lower bound
    money.SetFood(2);
    EXPECT_EQ(log, (std::vector<std::string>{"money0", "money-4", "food2"}));
}

UpgradeData::UpgradeInfo Entry(int startPrice, int level, std::string name = "x") {
    UpgradeData::UpgradeInfo info;
    info.startPrice = startPrice;
    info.currentUpgradeLevel = level;
    info.name = std::move(name);
    return info;
}

// At level 1 the prices 10 and 35 grow 2.6 times to 26 and 91, yet 100 gives 261, not 260: a float
// product slightly too large is rounded up. Exact arithmetic would fail that row.
TEST(UpgradeInfo, PriceUsesSinglePrecisionRoundingUp) {
    struct Case {
        int startPrice, level, price;
    } cases[] = {{100, 0, 100}, {100, 1, 261}, {100, 2, 541}, {100, 3, 941}, {35, 0, 35},
                 {35, 1, 91},   {35, 2, 189},  {35, 3, 329},  {10, 0, 10},   {10, 1, 26},
                 {10, 2, 54},   {10, 3, 94},   {0, 5, 0}};
    for (auto [p, l, price] : cases)
        EXPECT_EQ(Entry(p, l).Price(), price) << p << " at " << l;
}

TEST(UpgradeData, LookupIsExactAndEnumerationFollowsTheCatalogue) {
    UpgradeData data;
    EXPECT_EQ(data.begin(), data.end());
    EXPECT_EQ(data.Count(), 0);
    data.elements = {Entry(1, 0, "lifeUpgradeName"), Entry(2, 0, "powerUpgrName"),
                     Entry(3, 0, "powerUpgrName")};
    ASSERT_NE(data.GetUpgradeByName("powerUpgrName"), nullptr);
    EXPECT_EQ(data.GetUpgradeByName("powerUpgrName")->startPrice, 2);  // the first match
    EXPECT_EQ(data.GetUpgradeByName("LifeUpgradeName"), nullptr);
    EXPECT_EQ(data.GetUpgradeByName("lifeUpgradeName "), nullptr);
    std::vector<int> order;
    for (const auto& e : data)
        order.push_back(e.startPrice);
    EXPECT_EQ(order, (std::vector{1, 2, 3}));
    EXPECT_EQ(data.Count(), 3);
    // Item returns a reference to the stored entry, not a copy.
    EXPECT_EQ(&data.Item(1), &data.elements[1]);
}

}  // namespace
