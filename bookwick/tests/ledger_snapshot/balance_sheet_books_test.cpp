// End to end over the medium sample books synced as the program sends them: the Fixed Assets group in the
// second year, read through its reader, against the books' own closings and lines.
#include "core/reply_check.h"
#include "final/ledger_snapshot/fixed_asset_group_api.h"
#include "final/ledger_snapshot/fixed_asset_ledger_api.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace balance_sheet_books_test {

using namespace customer_books_cloud;

class BalanceSheetBooks : public CustomerBooksCloud {
 public:
  BalanceSheetBooks() { cloud_standin::wireRoutes(standin, routes, {"ledger_snapshots"}); }
};

sb::Paise paiseOf(const Json& decimal) { return sb::Paise(std::llround(std::stod(decimal.get<std::string>()) * 100)); }

// Whether the group is Fixed Assets or sits under it.
bool underFixedAssets(const sb::Books& books, std::string group) {
  for (int depth = 0; depth < 64 && !group.empty(); ++depth) {
    if (group == "Fixed Assets") return true;
    std::string up;
    for (const sb::Group& g : books.groups)
      if (g.name == group) up = g.parent;
    group = up;
  }
  return false;
}

TEST_F(BalanceSheetBooks, BalanceSheetSnapshotsMatchBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const int year = std::stoi(books.company.startingFrom.substr(0, 4));
  const std::string before = std::to_string(year + 1) + "0331", from = std::to_string(year + 1) + "0401",
                    to = std::to_string(year + 2) + "0331";
  const std::vector<sb::Paise> opened = sb::ledgerClosings(books, before), closed = sb::ledgerClosings(books, to);

  std::map<std::string, std::pair<sb::Paise, sb::Paise>> members;  // guid -> opening, closing in the books' sign
  sb::Paise opening = 0, closing = 0;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (underFixedAssets(books, books.ledgers[i].parent)) {
      members[books.ledgers[i].guid] = {opened[i], closed[i]};
      opening += opened[i];
      closing += closed[i];
    }
  ASSERT_GE(members.size(), 2u);
  ASSERT_NE(opening, 0) << "the second year opens on the first year's closings";

  const FixedAssetGroupApi api;
  const FixedAssetGroupScope scope{company, qs(from), qs(to)};
  const Json reply = run(api.load(scope));
  ASSERT_EQ(reply["state"], "available");
  EXPECT_EQ(reply["balances"]["opening"]["amount"], sb::rupees(opening));
  EXPECT_EQ(reply["balances"]["closing"]["amount"], sb::rupees(closing));
  ASSERT_EQ(reply["ledgers"].size(), members.size());
  for (const Json& l : reply["ledgers"]) {
    const auto it = members.find(l["ledger_guid"].get<std::string>());
    ASSERT_NE(it, members.end()) << l["ledger_name"];
    EXPECT_EQ(l["opening"]["amount"], sb::rupees(it->second.first)) << l["ledger_name"];
    EXPECT_EQ(l["closing"]["amount"], sb::rupees(it->second.second)) << l["ledger_name"];
  }
  // Opening (as a debit figure), plus additions and reversals, less depreciation and reductions, plus the
  // transfers' net (zero within the group) is the closing.
  sb::Paise moved = 0;
  std::map<std::string, sb::Paise> lines;
  for (const Json& line : reply["summary_rows"]) {
    const sb::Paise amount = paiseOf(line["amount"]);
    lines[line["key"].get<std::string>()] = amount;
    moved += line["direction"] == "Dr" ? amount : -amount;
  }
  EXPECT_GT(lines["additions"], 0);
  EXPECT_GT(lines["depreciation"], 0);
  sb::Paise transferNet = 0;
  for (const Json& e : reply["internal_transfers"]["rows"]) transferNet += e["side"] == "debit" ? paiseOf(e["amount"]) : -paiseOf(e["amount"]);
  EXPECT_EQ(transferNet, 0);
  EXPECT_EQ(-opening + moved + transferNet, -closing);

  // One addition's voucher opens from the page: its posting passes the ledger's presentation check.
  const Json& first = reply["summary_rows"][0]["rows"][0];
  const CustomerSnapshotScope ledger{company, qs(first["ledger_guid"].get<std::string>()), qs(from), qs(to)};
  const FixedAssetLedgerApi assets;
  EXPECT_NO_THROW(run(assets.voucherPresentation(ledger, qs(first["voucher_guid"].get<std::string>()),
                                                 qs(first["entry_id"].get<std::string>()),
                                                 qs(first["parent_data_fingerprint"].get<std::string>()))));
}

}  // namespace balance_sheet_books_test
