#include "services/voucher_queue/queued_voucher_failure.h"

#include <gtest/gtest.h>

namespace failure_text_test {

using voucher_queue::queuedVoucherFailureText;

TEST(QueuedVoucherFailureCases, FirstMatchingRuleGivesTheSentence) {
  const QString masters =
      QStringLiteral("A new ledger or stock item for this voucher could not be made in Tally. Open New masters to see why.");
  const QString number = QStringLiteral(
      "Tally needs a voucher number for this voucher type, and none was given. Enter the voucher again with its number.");
  const QString company =
      QStringLiteral("This company isn\u2019t open in Tally or hasn\u2019t been synced. Open it in Tally, sync, then try again.");
  const QString missing =
      QStringLiteral("A ledger, item or voucher type on this voucher isn\u2019t in Tally. Sync the company, then try again.");
  const QString other = QStringLiteral("Tally didn\u2019t accept this voucher. Check its details and try again.");
  struct Case {
    const char* error;
    const QString& sentence;
  };
  const Case cases[] = {
      {"Ledger 'Ravi' could not be made in Tally: company not open", masters},
      {"Voucher Number cannot be left blank", number},
      {"VOUCHER NUMBER CANNOT BE LEFT BLANK in company X", number},
      {"Could not set 'SVCurrentCompany' to 'Velmora Traders'", company},
      {"Company not found in Tally", company},
      {"Ledger 'Ravi  Stores' does not exist!", missing},
      {"STOCK ITEM NOT FOUND", missing},
      {"Tally returned 2 error(s)", other},
      {"", other},
  };
  for (const auto& c : cases) EXPECT_EQ(queuedVoucherFailureText(QString::fromUtf8(c.error)), c.sentence) << c.error;
}

}  // namespace failure_text_test
