// The prompt's master resolver over small masters: kind names, the company check, the revision and the
// matches as the prompt screen reads them.
#include "core/errors.h"
#include "services/voucher_prompt_master_resolver/voucher_prompt_master_resolver.h"
#include "tests/support/test_support.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace master_resolver_test {

using testing_support::run;

VoucherMasters masters() {
  return VoucherMasters::fromJson(
      {{"company", {{"company_guid", "CO-1"}, {"name", "Sahyadri"}}},
       {"ledgers", Json::array({{{"ledger_guid", "L1"}, {"name", "Ravi Traders"}, {"parent", "Sundry Debtors"}},
                                {{"ledger_guid", "L2"}, {"name", "Cash"}}})},
       {"stock_items", Json::array({{{"stock_item_guid", "S1"}, {"name", "Blue Tiles"}, {"aliases", "[\"BT-1\"]"}}})}});
}

TEST(MasterResolver, MatchesAsThePromptReadsThem) {
  const VoucherPromptMasterResolver r = VoucherPromptMasterResolver::fromMasters(QStringLiteral("CO-1"), masters());
  const VoucherPromptMatches exact = run(r.resolve(QStringLiteral("CO-1"), QStringLiteral("stockItem"), QStringLiteral("bt 1")));
  EXPECT_EQ(exact.status, QStringLiteral("resolved"));
  ASSERT_TRUE(exact.selected);
  EXPECT_EQ(exact.selected->guid, QStringLiteral("S1"));
  EXPECT_EQ(exact.selected->name, QStringLiteral("Blue Tiles"));
  EXPECT_EQ((*exact.selected->fields)["aliases"], "[\"BT-1\"]");  // the row as the reply gave it

  const VoucherPromptMatches fuzzy = r.match(QStringLiteral("CO-1"), QStringLiteral("ledger"), QStringLiteral("ravi trad"));
  EXPECT_EQ(fuzzy.status, QStringLiteral("choose"));
  EXPECT_FALSE(fuzzy.selected);
  ASSERT_FALSE(fuzzy.choices.empty());
  EXPECT_EQ(fuzzy.choices[0].guid, QStringLiteral("L1"));

  for (const char* kind : {"stock_item", "item", "Ledger", ""}) {
    const VoucherPromptMatches m = r.match(QStringLiteral("CO-1"), QString::fromLatin1(kind), QStringLiteral("Blue Tiles"));
    EXPECT_EQ(m.status, QStringLiteral("missing")) << kind;
    EXPECT_EQ(m.message, VoucherPromptMasterResolver::kChooseKind) << kind;
    EXPECT_TRUE(m.choices.empty());
  }
  EXPECT_EQ(r.match(QStringLiteral("CO-2"), QStringLiteral("ledger"), QStringLiteral("Cash")).status, QStringLiteral("stale"));
}

TEST(MasterResolver, CompanyAndRevision) {
  try {
    VoucherPromptMasterResolver::fromMasters(QStringLiteral("CO-2"), masters());
    ADD_FAILURE();
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), VoucherPromptMasterResolver::kOtherCompany);
  }
  const VoucherMasters m = masters();
  const QString hash =
      QString::fromLatin1(QCryptographicHash::hash(json::dump(m.toPromptMasters()), QCryptographicHash::Sha256).toHex());
  EXPECT_EQ(VoucherPromptMasterResolver::fromMasters(QStringLiteral("CO-1"), m).index().revision(), hash);
  EXPECT_EQ(hash.size(), 64);
  VoucherMasters given = m;
  given.revision = QStringLiteral("4411");
  EXPECT_EQ(VoucherPromptMasterResolver::fromMasters(QStringLiteral("CO-1"), given).index().revision(), QStringLiteral("4411"));
  VoucherMasters noCompany = m;
  noCompany.company = Json::object();
  EXPECT_NO_THROW(VoucherPromptMasterResolver::fromMasters(QStringLiteral("CO-1"), noCompany));
  VoucherMasters twice = m;
  twice.ledgers.push_back(twice.ledgers[0]);
  EXPECT_THROW(VoucherPromptMasterResolver::fromMasters(QStringLiteral("CO-1"), twice), ArgumentError);
}

}  // namespace master_resolver_test
