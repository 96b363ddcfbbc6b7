// The run's set of saved voucher GUIDs keeps Tally-shaped GUIDs as numbers: it must still tell every two
// GUIDs apart and find each it holds, whatever their shape.
#include "services/sync/saved_voucher_count.h"

#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

namespace voucher_guid_set_test {

const QString kCompany = QStringLiteral("9f1c2ab4-77d0-4e1b-a5c3-0123456789ab");

TEST(VoucherGuidSet, TellsApartGuidsThatPackAlike) {
  // Pairs that a careless packing would take for one GUID.
  const QList<std::pair<QString, QString>> pairs = {
      {kCompany + QStringLiteral("-0000000a"), kCompany + QStringLiteral("-a")},          // leading zeros
      {kCompany + QStringLiteral("-0000abcd"), kCompany + QStringLiteral("-0000ABCD")},   // case
      {kCompany + QStringLiteral("-0000abcd"), QStringLiteral("other-0000abcd")},         // prefix
      {kCompany + QStringLiteral("-ffffffff"), kCompany + QStringLiteral("-1ffffffff")},  // past 8 digits
      {QStringLiteral("-00000001"), QStringLiteral("x-00000001")},                        // no prefix
      {kCompany + QStringLiteral("-"), kCompany + QStringLiteral("-0")},                  // no digits
      {QStringLiteral("plain"), QStringLiteral("plain-g")},                               // no hex
  };
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(a.toStdString() + " / " + b.toStdString());
    VoucherGuidSet set;
    set.insert(a);
    EXPECT_TRUE(set.contains(a));
    EXPECT_FALSE(set.contains(b));
    set.insert(a);
    EXPECT_EQ(set.size(), 1);
    set.insert(b);
    EXPECT_TRUE(set.contains(b));
    EXPECT_EQ(set.size(), 2);
  }
}

// Against a plain set of strings, over a mix of Tally-shaped GUIDs of a few companies, near-misses and
// repeats: the same members, the same size.
TEST(VoucherGuidSet, HoldsWhatAPlainSetHolds) {
  QRandomGenerator rng(7);
  const QStringList prefixes = {kCompany, QStringLiteral("a-b"), QStringLiteral("00000000-0000-4000-8000-000000000000")};
  VoucherGuidSet set;
  QSet<QString> plain;
  QStringList tried;
  for (int i = 0; i < 20000; ++i) {
    const QString prefix = prefixes.at(int(rng.bounded(prefixes.size())));
    const quint32 value = rng.bounded(5000u);
    QString guid;
    switch (rng.bounded(4)) {
      case 0: guid = prefix + QStringLiteral("-") + QString::number(value, 16).rightJustified(8, u'0'); break;
      case 1: guid = prefix + QStringLiteral("-") + QString::number(value, 16); break;
      case 2: guid = prefix + QStringLiteral("-") + QString::number(value, 16).toUpper(); break;
      default: guid = prefix + QString::number(value); break;
    }
    tried << guid;
    if (rng.bounded(2)) {
      set.insert(guid);
      plain.insert(guid);
    }
  }
  EXPECT_EQ(set.size(), plain.size());
  for (const QString& guid : tried) ASSERT_EQ(set.contains(guid), plain.contains(guid)) << guid.toStdString();
  set.clear();
  EXPECT_EQ(set.size(), 0);
  EXPECT_FALSE(set.contains(tried.constFirst()));
}

TEST(SavedVoucherCount, CountsDistinctSavesLessTheExcluded) {
  const auto voucher = [](const QString& guid) {
    Voucher v;
    v.voucherGuid = guid;
    return v;
  };
  SavedVoucherCount count;
  count.exclude({kCompany + QStringLiteral("-00000003")});
  count.add({voucher(kCompany + QStringLiteral("-00000001")), voucher(kCompany + QStringLiteral("-00000002")),
             voucher(kCompany + QStringLiteral("-00000003")), voucher(QString())});
  count.add({voucher(kCompany + QStringLiteral("-00000001")), voucher(QStringLiteral("hand-made"))});
  EXPECT_EQ(count.count(), 4);  // 1, 2, hand-made and the one without a GUID
  count.reset();
  EXPECT_EQ(count.count(), 0);
}

}  // namespace voucher_guid_set_test
