// Replies of every odd shape (each key holding a value of any kind, lists with stray elements, numbers as
// text, impossible dates) are read without a failure, and the detail keeps the rules its views rely on.
#include "core/clock.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace voucher_detail_shapes_test {

using V = VoucherDetailService;

// These two GUIDs are the ones Shapes::reply() writes into its vouchers. If they drift apart, the
// echo check refuses the replies and the test fails for the wrong reason.
const UniversalVoucherRequest kRequest{QStringLiteral("co-1"), QStringLiteral("Acme"), QStringLiteral("v-1")};

// All draws come from one seeded engine, so a run can be repeated, but each reply depends on every
// draw before it. Adding, removing or moving a pick() changes all later replies.
class Shapes {
 public:
  explicit Shapes(unsigned seed) : rng_(seed) {}

  // Gives 0 to n - 1, so n must be at least 1; pick(0) would ask for the range 0 to -1, which the
  // distribution doesn't allow.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // A scalar of any kind, leaning on the texts replies really carry.
  Json scalar() {
    // Many texts sit on an edge: 20250230 looks like a date but isn't one, 1e400 is too large for
    // a double, -0.004 rounds to zero at two decimals, and one is a list written as text. New
    // texts must be valid UTF-8, because the test dumps every reply and dump() throws on broken
    // bytes.
    static const char* const kTexts[] = {
        "",         "  ",       "1",          "1.0",        "-11800",    "11800.40", "1,250.00", "abc",
        "20250405", "20250230", "2025-04-05", "18991231",   "30 Days",   "Agst Ref", "New Ref",  "Advance",
        "On Account", "Sales",  "GST Sales",  "Receipt",    "Payment",   "Contra",   "1e400",    "-0.004",
        "27AAPFU0939F1ZV", "[\"a\",\"\",\"b\"]", "India", "Nepal", "2025-04-05T14:03:59Z", "Primary Batch",
        "Not Applicable", "12 Nos", "18%", "\x01\x02",
    };
    // Values 0 to 6 each pick one kind, while 7 and 8 both fall to the default, so texts come up
    // twice as often as any other kind.
    switch (pick(9)) {
      case 0: return Json();
      case 1: return Json(pick(2) == 0);
      case 2: return Json(pick(5) - 2);
      // Gives -10000.00 to 10000.00 in steps of a hundredth, the range of ordinary amounts. The
      // three cases below go past what a careless conversion to a smaller or signed type could
      // hold.
      case 3: return Json((pick(2000001) - 1000000) / 100.0);
      case 4: return Json(std::numeric_limits<std::int64_t>::max());
      case 5: return Json(std::numeric_limits<std::uint64_t>::max());
      case 6: return Json(1e300);
      default: return Json(kTexts[pick(int(std::size(kTexts)))]);
    }
  }

  Json anyValue(int depth = 0) {
    // Kinds 6 and 7 are the containers, and they can be drawn only at depth 0 and 1. At depth 2
    // the pick stops at 5, so a scalar is certain and the recursion ends.
    const int k = pick(depth < 2 ? 8 : 6);
    if (k == 6) {
      Json a = Json::array();
      for (int n = pick(3); n > 0; --n) a.push_back(anyValue(depth + 1));
      return a;
    }
    if (k == 7) {
      Json o = Json::object();
      // Two draws may hit the same key, and the later value then replaces the earlier one, so the
      // map can hold fewer entries than n.
      for (int n = pick(3); n > 0; --n) o["k" + std::to_string(pick(5))] = anyValue(depth + 1);
      return o;
    }
    return scalar();
  }

  Json entry(const std::vector<const char*>& keys) {
    Json e = Json::object();
    for (const char* key : keys)
      if (pick(4) != 0) e[key] = scalar();
    return e;
  }

  // A list of entries with these keys, sometimes with stray elements or not a list at all.
  Json list(const std::vector<const char*>& keys) {
    // One list in ten is swapped for any value. Otherwise it has 0 to 5 elements, and about one
    // element in eight is a stray.
    if (pick(10) == 0) return anyValue();
    Json a = Json::array();
    for (int n = pick(6); n > 0; --n) a.push_back(pick(8) == 0 ? anyValue() : entry(keys));
    return a;
  }

  Json reply() {
    Json voucher = entry({"voucher_type_guid", "voucher_type", "voucher_number", "date", "effective_date",
                          "reference", "narration", "party_ledger_name", "party_gstin", "party_pincode",
                          "place_of_supply", "country_of_residence", "consignee_ledger_name", "consignee_gstin",
                          "consignee_pincode", "gst_registration_type", "state_name", "e_way_bill_no",
                          "e_way_bill_date", "is_invoice", "is_deleted", "is_cancelled", "is_optional",
                          "created_at", "updated_at"});
    // The echoes are either right or absent, never wrong, and the voucher is always a map. The
    // test relies on both: a wrong echo would throw, and a missing map would give no detail.
    if (pick(2)) voucher["company_guid"] = "co-1";
    if (pick(2)) voucher["voucher_guid"] = "v-1";
    Json masters = Json::object();
    for (const char* name : {"Customer A", "Sales", "Bank", "Cash"})
      if (pick(2)) masters[name] = pick(6) == 0 ? anyValue() : entry(kMasterKeys);
    Json r{{"voucher", voucher},
           {"ledgerEntries", list({"ledger_name", "amount", "is_party_ledger", "cost_center_name",
                                   "cost_center_amount", "transaction_type", "instrument_number",
                                   "instrument_date"})},
           {"inventoryEntries", list({"stock_item_name", "amount", "billed_qty", "actual_qty", "unit", "rate",
                                      "discount_percent", "discount", "gst_rate", "hsn_code", "hsn_description",
                                      "cgst_amount", "sgst_amount", "igst_amount", "cess_amount"})},
           {"batchAllocations", list({"stock_item_name", "godown_name", "destination_godown_name", "batch_name",
                                      "billed_qty", "actual_qty", "mfg_date", "expiry_date", "order_due_date",
                                      "tracking_number", "order_number"})},
           {"billAllocations", list({"ledger_name", "bill_name", "bill_type", "amount", "bill_date",
                                     "bill_credit_period"})},
           {"billSettlements", list({"amount", "date", "voucher_type", "voucher_number"})},
           {"voucherTypes", list({"voucher_type_guid", "name", "reserved_name", "parent_guid"})},
           {"ledgerMasters", pick(8) == 0 ? anyValue() : masters},
           {"partyLedger", pick(3) == 0 ? anyValue() : entry(kMasterKeys)}};
    // Now and then a key goes missing altogether.
    for (const char* key : {"ledgerEntries", "inventoryEntries", "billAllocations", "voucherTypes"})
      if (pick(6) == 0) r.erase(key);
    return r;
  }

 private:
  // Shared by the masters map and the party ledger, so both are drawn with the same fields.
  inline static const std::vector<const char*> kMasterKeys = {
      "mailing_name", "parent", "gstin", "party_gstin", "pan", "income_tax_number", "gst_registration_type",
      "mailing_state", "mailing_country", "country_of_residence", "mailing_address", "mailing_pincode",
      "gst_place_of_supply", "ledger_contact", "email", "ledger_mobile"};
  std::mt19937 rng_;
};

bool isStateChip(const VoucherChip& c) {
  return c.label == QStringLiteral("Deleted in Tally") || c.label == QStringLiteral("Cancelled") ||
         c.label == QStringLiteral("Optional");
}

TEST(VoucherDetailShapes, AnyShapeReadsAndKeepsTheModelsRules) {
  FakeClock clock(QDateTime(QDate(2025, 4, 5), QTime(12, 0), Qt::UTC));
  ScopedClock scoped(clock);
  Shapes shapes(20250405);
  for (int round = 0; round < 1500; ++round) {
    const Json reply = shapes.reply();
    // Puts the whole reply into any failure message, so the shape that broke a rule can be read
    // straight from the log.
    SCOPED_TRACE(reply.dump());
    std::optional<VoucherDetail> d;
    ASSERT_NO_THROW(d = V::fromPayload(reply, kRequest));
    ASSERT_TRUE(d.has_value());
    // Both totals and the balance verdict stand or fall together, and they exist exactly when
    // there is at least one ledger line.
    EXPECT_EQ(d->debitTotal.has_value(), d->balanced.has_value());
    EXPECT_EQ(d->creditTotal.has_value(), d->balanced.has_value());
    EXPECT_EQ(d->balanced.has_value(), !d->ledgerLines.isEmpty());
    // An empty verdict isn't equal to false, so a difference without a verdict fails here as well
    // as one beside a balanced voucher.
    EXPECT_TRUE(!d->difference || d->balanced == false);
    EXPECT_EQ(d->itemCountText.has_value(), !d->items.isEmpty());
    EXPECT_EQ(d->itemsTotal.has_value(), !d->items.isEmpty());
    int stateChips = 0;
    for (const VoucherChip& c : d->chips) stateChips += isStateChip(c);
    EXPECT_LE(stateChips, 1);
    // The callout and the state chip go together, and the next check wants that chip first in the
    // row, ahead of warnings about lines or dates.
    EXPECT_EQ(d->reason.has_value(), stateChips == 1);
    EXPECT_TRUE(!d->reason || isStateChip(d->chips.first()));
    for (const VoucherInfoBlock& b : d->infoBlocks) {
      EXPECT_FALSE(b.title.isEmpty());
      // A block shows either rows or a narration, not both; a block with neither is allowed.
      EXPECT_FALSE(!b.rows.isEmpty() && b.narration.has_value()) << b.title.toStdString();
    }
    EXPECT_TRUE(!d->dateYmd || d->dateYmd->size() == 8);
    EXPECT_EQ(d->actions, voucherActions());
    // The checks above don't stop the test, so all broken rules of one reply are reported
    // together. Leaving the loop then keeps later replies from flooding the log.
    if (HasFailure()) break;
  }
}

}  // namespace voucher_detail_shapes_test
