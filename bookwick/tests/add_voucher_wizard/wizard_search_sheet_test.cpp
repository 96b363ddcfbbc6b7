// The search sheet's rows as keys are typed and taken back: the rows that match, in their order, told to a
// view in a few signals however scattered the matches are.
#include "screens/home/add_voucher_wizard/wizard_search_sheet.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace wizard_search_sheet_test {

QStringList labels(const WizardSearchSheet& sheet) {
  QStringList out;
  for (const SheetRow& r : sheet.listedRows()) out << r.label;
  return out;
}

// What a view reads of row `row` by the role's name.
QVariant shown(const QAbstractItemModel& model, int row, const QByteArray& role) {
  return model.data(model.index(row, 0), model.roleNames().key(role, -1));
}

QStringList shownLabels(const QAbstractItemModel& model) {
  QStringList out;
  for (int i = 0; i < model.rowCount(); ++i) out << shown(model, i, "label").toString();
  return out;
}

TEST(WizardFrameCases, SearchSheetRowsFollowEachKey) {
  const QList<SheetItem> items = {{"Acme Supplies", "Sundry Creditors"}, {"HDFC Bank", "Bank Accounts"},
                                  {"Acme Tools", "Sundry Creditors"},    {"Rent", "Indirect Expenses"},
                                  {"Axis Bank", "Bank Accounts"},        {"Cash", "Cash-in-Hand"}};
  WizardSearchSheet sheet("Ledger", items);
  QAbstractItemModelTester tester(sheet.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy removed(sheet.rows(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(sheet.rows(), &QAbstractItemModel::rowsInserted);
  struct Key {
    const char* query;
    QStringList rows;
  };
  const Key keys[] = {
      {"", {"Acme Supplies", "HDFC Bank", "Acme Tools", "Rent", "Axis Bank", "Cash"}},
      {"a", {"Acme Supplies", "HDFC Bank", "Acme Tools", "Axis Bank", "Cash"}},
      {"ac", {"Acme Supplies", "HDFC Bank", "Acme Tools", "Axis Bank"}},  // "Bank Accounts"
      {"acm", {"Acme Supplies", "Acme Tools"}},
      {"ac", {"Acme Supplies", "HDFC Bank", "Acme Tools", "Axis Bank"}},
      {"  BANK ", {"HDFC Bank", "Axis Bank"}},
      {"bank zz", {}},
      {"", {"Acme Supplies", "HDFC Bank", "Acme Tools", "Rent", "Axis Bank", "Cash"}},
      {"indirect", {"Rent"}},
      {"s", {"Acme Supplies", "HDFC Bank", "Acme Tools", "Rent", "Axis Bank", "Cash"}},
  };
  for (const Key& k : keys) {
    SCOPED_TRACE(k.query);
    removed.clear();
    inserted.clear();
    sheet.setQuery(k.query);
    EXPECT_EQ(labels(sheet), k.rows);
    EXPECT_EQ(shownLabels(*sheet.rows()), k.rows);
    EXPECT_LE(removed.size(), 1) << "one signal for the rows that went";
    EXPECT_LE(inserted.size(), 1) << "one signal for the rows that came";
    EXPECT_EQ(sheet.emptyText(), k.rows.isEmpty() ? QString("Nothing matches \"bank zz\".") : QString());
  }
  // Each row answers with its position among the items, whatever is listed before it.
  sheet.setQuery("axis");
  ASSERT_EQ(sheet.rows()->rowCount(), 1);
  EXPECT_EQ(shown(*sheet.rows(), 0, "itemIndex").toInt(), 4);
  EXPECT_EQ(sheet.listedRows().front().index, 4);
}

}  // namespace wizard_search_sheet_test
