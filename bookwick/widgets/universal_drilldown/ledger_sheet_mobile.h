#pragma once
// The phone form of one ledger's statement: the headline balance in the words of the ledger's family, the
// latest entries or a whole period, the opening, totals and closing, and the story of the period by cause,
// by month and by its biggest entries. It only presents a loaded statement; every change of period is
// asked of the dialog through the actions it is given, and the dialog hands it the new statement.
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "services/drilldown_data/ledger_family.h"
#include "widgets/universal_drilldown/universal_drilldown_service.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One entry as the sheet's list draws it.
struct LedgerSheetEntry {
  QString key{};  // the row's position in the statement
  QString guid{};
  QString day{};      // "5"
  QString dayRest{};  // "Apr"
  QString particulars{};  // carriage returns and line feeds removed, trimmed
  QString ledgerName{};   // the particulars as the statement holds them, for the link
  QString title{};        // kind and number
  QString amount{};
  QString side{};  // "Debit" or "Credit"
  bool operator==(const LedgerSheetEntry&) const = default;
};

// One row of the story: a name with a caption, a value, and what a tap does.
struct LedgerStoryRow {
  QString name{};
  QString caption{};
  QString value{};
  QString monthKey{};                  // a month row narrows the sheet to it
  std::optional<QString> voucherGuid{};  // a biggest row opens its voucher
  bool operator==(const LedgerStoryRow&) const = default;
};

// The story's figures, worked out once when it opens.
struct LedgerStory {
  QString title{};
  QString period{};
  std::optional<LedgerStoryRow> opening{};
  QList<LedgerStoryRow> groups{};
  LedgerStoryRow total{};
  QString monthsHeading{};
  QList<LedgerStoryRow> months{};
  QList<LedgerStoryRow> biggest{};
  bool operator==(const LedgerStory&) const = default;
};

// The entries shown, as the kit's list model: rows are made only when the view asks for them, from the
// statement and the order the state worked out, so a statement of tens of thousands of lines costs the
// list only the rows on screen. A new order changes the rows in place (the view keeps its delegates and
// takes their new values) and adds or removes the difference; Load more appends.
class LedgerSheetEntries : public KeyedListModelBase {
 public:
  explicit LedgerSheetEntries(QObject* parent = nullptr) : KeyedListModelBase(parent) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Shows the first `shown` of `order` (positions in the statement's rows, copied), a new list.
  void reset(std::shared_ptr<const UniversalLedgerStatement> statement, std::vector<int> order, int shown);
  // More of the same order.
  void grow(int shown);

  LedgerSheetEntry at(int row) const;
  std::vector<LedgerSheetEntry> rows() const;

 private:
  std::shared_ptr<const UniversalLedgerStatement> statement_;
  std::vector<int> order_;
  int shown_ = 0;
};

// One segment of the period control.
struct LedgerPeriodSegment {
  QString label;
  bool selected = false;
  bool operator==(const LedgerPeriodSegment&) const = default;
};

// One line of the ledger's story: a cause, a month or an entry; `opens` when it opens its voucher (`guid`).
struct LedgerSheetStoryRow {
  Q_GADGET
  QML_VALUE_TYPE(ledgerSheetStoryRow)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QString value MEMBER value)
  Q_PROPERTY(QString monthKey MEMBER monthKey)
  Q_PROPERTY(bool opens MEMBER opens)
  Q_PROPERTY(QString guid MEMBER guid)
 public:
  QString name;
  QString caption;
  QString value;
  QString monthKey;
  bool opens = false;
  QString guid;
  bool operator==(const LedgerSheetStoryRow&) const = default;
};

// The story of the period shown: the opening, the movement by cause and its total, the months and the biggest
// entries (the lists are rows as maps of LedgerSheetStoryRow's fields). Empty before a story is read.
struct LedgerSheetStory {
  Q_GADGET
  QML_VALUE_TYPE(ledgerSheetStory)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString period MEMBER period)
  Q_PROPERTY(bool hasOpening MEMBER hasOpening)
  Q_PROPERTY(LedgerSheetStoryRow opening MEMBER opening)
  Q_PROPERTY(QVariantList groups MEMBER groups)
  Q_PROPERTY(LedgerSheetStoryRow total MEMBER total)
  Q_PROPERTY(QString monthsHeading MEMBER monthsHeading)
  Q_PROPERTY(QVariantList months MEMBER months)
  Q_PROPERTY(QVariantList biggest MEMBER biggest)
 public:
  QString title;
  QString period;
  bool hasOpening = false;
  LedgerSheetStoryRow opening;
  QVariantList groups;
  LedgerSheetStoryRow total;
  QString monthsHeading;
  QVariantList months;
  QVariantList biggest;
  bool operator==(const LedgerSheetStory&) const = default;
};

class LedgerSheetMobileState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY headChanged)
  Q_PROPERTY(QString ledgerTitle READ ledgerTitle NOTIFY headChanged)
  Q_PROPERTY(QString groupLabel READ groupLabel NOTIFY headChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY headChanged)
  Q_PROPERTY(QString headline READ headline NOTIFY headChanged)
  Q_PROPERTY(QString bigFigure READ bigFigure NOTIFY headChanged)
  Q_PROPERTY(QString exact READ exact NOTIFY headChanged)
  Q_PROPERTY(QString exactSide READ exactSide NOTIFY headChanged)
  Q_PROPERTY(bool recentOnly READ recentOnly NOTIFY headChanged)
  Q_PROPERTY(QString monthChip READ monthChip NOTIFY headChanged)
  // "Recent", "This year", "Last year", "Choose dates" (roles label, selected).
  Q_PROPERTY(KeyedListModelBase* segments READ segmentModel CONSTANT)
  Q_PROPERTY(QString storyTitle READ storyTitle NOTIFY entriesChanged)
  Q_PROPERTY(QString booksSynced READ booksSynced NOTIFY entriesChanged)
  Q_PROPERTY(QObject* entries READ entries CONSTANT)
  Q_PROPERTY(bool openingShown READ openingShown NOTIFY entriesChanged)
  Q_PROPERTY(QString openingText READ openingText NOTIFY entriesChanged)
  Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY entriesChanged)
  Q_PROPERTY(bool totalsShown READ totalsShown NOTIFY totalsChanged)
  Q_PROPERTY(QString totalDebitText READ totalDebitText NOTIFY totalsChanged)
  Q_PROPERTY(QString totalCreditText READ totalCreditText NOTIFY totalsChanged)
  Q_PROPERTY(QString closingLabel READ closingLabel NOTIFY totalsChanged)
  Q_PROPERTY(QString closingText READ closingText NOTIFY totalsChanged)
  Q_PROPERTY(int visibleCount READ visibleCount NOTIFY entriesChanged)
  Q_PROPERTY(QString monthFilter READ monthFilterText NOTIFY entriesChanged)
  Q_PROPERTY(LedgerSheetStory story READ storyView NOTIFY storyChanged)

 public:
  explicit LedgerSheetMobileState(QObject* parent = nullptr);

  // Given by the dialog each time it builds the sheet. A different statement object or Recent flag starts
  // the count and the month filter afresh; the same keeps them.
  void setSheet(std::shared_ptr<const UniversalLedgerStatement> statement, bool recentOnly, bool movementLedger,
                std::optional<QString> periodLabel);
  void setOnOpenVoucher(std::function<void(QString)> f) { onOpenVoucher_ = std::move(f); }
  void setOnOpenLedgerByName(std::function<void(QString)> f) { onOpenLedgerByName_ = std::move(f); }
  void setOnChangePeriod(std::function<void()> f) { onChangePeriod_ = std::move(f); }
  void setOnShare(std::function<void()> f) { onShare_ = std::move(f); }
  void setOnRecent(std::function<void()> f) { onRecent_ = std::move(f); }
  void setOnThisYear(std::function<void()> f) { onThisYear_ = std::move(f); }
  void setOnLastYear(std::function<void()> f) { onLastYear_ = std::move(f); }
  const UniversalLedgerStatement& statement() const;

  // Words and figures of the statement.
  LedgerFamily family() const;
  static bool isRevenue(LedgerFamily f);
  bool revenue() const { return isRevenue(family()); }
  double figure() const;
  static QString balanceWord(LedgerFamily f, double x, bool movementLedger);
  QString balanceWordFor(double x) const { return balanceWord(family(), x, movementLedger_); }
  QString headline() const;
  static QString sideMoney(double x);
  static QString kindAndNumber(const UniversalLedgerRow& row);
  static QString monthOf(const QString& date);

  // Positions in the statement's rows of the entries shown, in the order shown.
  static std::vector<int> entriesShown(const UniversalLedgerStatement& s, bool recentOnly,
                                       const std::optional<QString>& monthFilter, int visibleCount);
  static LedgerSheetEntry entryOf(const UniversalLedgerRow& row, int position);

  QString companyName() const;
  QString ledgerTitle() const;
  QString groupLabel() const;
  QString periodText() const;
  QString bigFigure() const;
  QString exact() const;
  QString exactSide() const;
  bool recentOnly() const { return recentOnly_; }
  QString monthChip() const;
  QList<LedgerPeriodSegment> segments() const;
  KeyedListModelBase* segmentModel() const { return segments_; }
  QString booksSynced() const;
  QObject* entries() { return &model_; }
  const LedgerSheetEntries& model() const { return model_; }
  bool openingShown() const { return !recentOnly_ && !monthFilter_ && !revenue(); }
  QString openingText() const;
  bool canLoadMore() const { return recentOnly_ && int(order_->size()) > visibleCount_; }
  bool totalsShown() const { return !recentOnly_ && !monthFilter_; }
  QString totalDebitText() const;
  QString totalCreditText() const;
  QString closingLabel() const { return revenue() ? QStringLiteral("Total") : QStringLiteral("Closing balance"); }
  QString closingText() const;
  int visibleCount() const { return visibleCount_; }
  const std::optional<QString>& monthFilter() const { return monthFilter_; }
  QString monthFilterText() const { return monthFilter_.value_or(QString()); }

  // The story.
  static QString storyTitleOf(LedgerFamily f);
  QString storyTitle() const { return storyTitleOf(family()); }
  static QString movedLabel(LedgerFamily f, const QString& kindWord, bool isDebit);
  static std::pair<QString, QString> sideWords(LedgerFamily f);
  static QString monthRowName(const QString& key);
  // Always the whole statement, whatever the sheet shows.
  LedgerStory buildStory() const;
  const std::optional<LedgerStory>& openStoryFigures() const { return story_; }
  LedgerSheetStory storyView() const;

  // The sheet's controls.
  Q_INVOKABLE void openVoucher(const QString& guid);
  Q_INVOKABLE void openLedger(const QString& name);
  Q_INVOKABLE void recent();
  Q_INVOKABLE void thisYear();
  Q_INVOKABLE void lastYear();
  Q_INVOKABLE void chooseDates();
  Q_INVOKABLE void share();
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void clearMonth();
  // Menu choices 0, 1 and 2: the story opened at that section.
  Q_INVOKABLE void openStory(int section);
  // From the story: a month narrows the sheet, a biggest entry opens its voucher.
  Q_INVOKABLE void chooseMonth(const QString& key);

 Q_SIGNALS:
  void changed();
  // The ledger, its balance and the period picked.
  void headChanged();
  // The entries shown and the lines around them.
  void entriesChanged();
  // The totals and the closing line.
  void totalsChanged();
  void storyChanged();
  void storyOpened(int section);

 private:
  void rebuildOrder();
  void refreshRows(bool reset);

  std::shared_ptr<const UniversalLedgerStatement> statement_;
  bool recentOnly_ = false;
  bool movementLedger_ = false;
  std::optional<QString> periodLabel_;
  int visibleCount_ = 5;
  std::optional<QString> monthFilter_;
  // Every entry shown before Recent mode's count, worked out once per statement, mode and filter: the orders
  // of this statement are kept, so going back to a mode or a month costs nothing.
  struct Order {
    bool recent = false;
    std::optional<QString> month;
    std::vector<int> positions;
  };
  std::deque<Order> orders_;  // a deque: order_ points into it
  const std::vector<int>* order_ = &kNoOrder;
  static const std::vector<int> kNoOrder;
  std::optional<LedgerStory> story_;
  LedgerSheetEntries model_;
  KeyedListModel<LedgerPeriodSegment>* segments_;
  std::function<void(QString)> onOpenVoucher_, onOpenLedgerByName_;
  std::function<void()> onChangePeriod_, onShare_, onRecent_, onThisYear_, onLastYear_;
  NotifyGroups groups_{&LedgerSheetMobileState::headChanged, &LedgerSheetMobileState::entriesChanged,
                       &LedgerSheetMobileState::totalsChanged};
};
