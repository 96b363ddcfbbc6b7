#pragma once
// The voucher card's figure sections (items, tax breakup, accounting): their widths for a width and a text
// scale, worked out once per width and scale, and each row's texts, worked out once per voucher. The views
// (VoucherItemsSection.qml, VoucherTaxSection.qml, VoucherAccountingSection.qml) only lay these out.
#include "services/drilldown_data/voucher_detail_models.h"
#include "kits/base/keyed_list_model.h"
#include "voucher/voucher_money_columns.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

struct TaxSectionLayout {
  double padding = 28;
  double content = 0;     // clamped to 0..900
  double valueWidth = 0;  // from the unclamped content
  double rateWidth = 0;   // 0 without rates
  double rateGap = 0;     // 16 with rates
  double labelWidth = 0;
  double moneySize = 13;  // the document money size
  double headSize = 10;
  double inset = 0;       // one glyph at the document money size
};

struct AccountingLayout {
  double padding = 28;
  double content = 0;
  bool stacked = false;
  MoneyColumnFit sideBySide{};
  double moneyWidth = 0;
  double figureSize = 13;
  double headSize = 10;  // moneyHead at the side-by-side fit's size
  double particularsWidth = 0;  // also the stacked rows' lead
  double tagWidth = 0;
  double inset = 0;
};

struct ItemsLayout {
  bool wide = true;
  double padding = 28;
  double content = 0;
  double numWidth = 0;
  MoneyColumnFit qty{}, rate{}, amount{};
  double figureSize = 13;
  double headSize = 10;
  double particularsWidth = 0;
  double inset = 0;
};

class VoucherSections {
 public:
  VoucherSections() = delete;
  static TaxSectionLayout taxLayout(const VoucherDetail& detail, double textScale, double width);
  static AccountingLayout accountingLayout(const VoucherDetail& detail, double textScale, double width);
  static ItemsLayout itemsLayout(const VoucherDetail& detail, double textScale, double width);

  static bool isDebit(const VoucherLedgerLine& line);
  static bool isNeither(const VoucherLedgerLine& line);
  // "1 ledger", "<n> ledgers": distinct names after trimming, letter case kept.
  static QString ledgerCount(const QList<VoucherLedgerLine>& lines);
  static QString accountingRowLabel(const VoucherLedgerLine& line);
  static QString accountingTotalLabel(const VoucherDetail& detail);
  static bool allNeither(const QList<VoucherLedgerLine>& lines);

  static QString qtyWithUnit(const std::optional<QString>& qty, const std::optional<QString>& unit);
  static bool unitIsInQty(const std::optional<QString>& qty, const std::optional<QString>& unit);
  static QString itemParticulars(const VoucherItem& item, bool wide);
  static QString itemLabel(const VoucherItem& item, int number);
  static QString taxRowLabel(const VoucherTaxLine& line);
};

// One line of the tax breakup as its row shows it.
struct VoucherTaxRow {
  QString label;
  QString rate;
  QString amount;
  bool paren = false;
  bool bold = false;
  int labelWeight = 500;
  double labelSpacing = 0;
  bool heavyRule = false;
  bool hairline = false;
  QString a11y;
  bool operator==(const VoucherTaxRow&) const = default;
};

// One ledger entry; `debit` and `credit` hold the amount on its side and nothing on the other.
struct VoucherAccountingRow {
  QString name;
  QString group;
  QString tag;  // "Dr", "Cr" or empty
  QVariant debit;
  QVariant credit;
  bool paren = false;
  bool hairline = false;
  QString a11y;
  bool operator==(const VoucherAccountingRow&) const = default;
};

// One inventory line; `qty` and `rate` hold nothing when the reply has none (the dash).
struct VoucherItemLineRow {
  QString number;
  QString name;
  QVariant qty;
  bool qtyParen = false;
  QVariant rate;
  bool rateParen = false;
  QString amount;
  bool amountParen = false;
  QString particulars;
  QVariantList taxes;  // {label, amount, paren} per tax under the line
  bool hairline = false;
  QString a11y;
  bool operator==(const VoucherItemLineRow&) const = default;
};

// A row of the card's one list: an item line, the middle block, or a ledger entry, with the index of
// its line in its own list and that line's values.
struct VoucherCardRow {
  QString kind;  // "item", "middle", "ledger"
  int rowIndex = 0;
  QVariantMap line;
  bool operator==(const VoucherCardRow&) const = default;
};

// What the section views bind to: the detail's rows, and the layouts for the width and text scale the
// frame gives. Rows are built when the detail changes (the items' particulars also when the layout turns
// wide or narrow); the layouts when the width or the scale changes.
// The tax section's layout as the view reads it (TaxSectionLayout); all 0 before the first layout.
struct VoucherTaxLayoutView {
  Q_GADGET
  QML_VALUE_TYPE(voucherTaxLayoutView)
  Q_PROPERTY(double padding MEMBER padding)
  Q_PROPERTY(double content MEMBER content)
  Q_PROPERTY(double valueWidth MEMBER valueWidth)
  Q_PROPERTY(double rateWidth MEMBER rateWidth)
  Q_PROPERTY(double rateGap MEMBER rateGap)
  Q_PROPERTY(double labelWidth MEMBER labelWidth)
  Q_PROPERTY(double moneySize MEMBER moneySize)
  Q_PROPERTY(double headSize MEMBER headSize)
  Q_PROPERTY(double inset MEMBER inset)
 public:
  double padding = 0;
  double content = 0;
  double valueWidth = 0;
  double rateWidth = 0;
  double rateGap = 0;
  double labelWidth = 0;
  double moneySize = 0;
  double headSize = 0;
  double inset = 0;
  bool operator==(const VoucherTaxLayoutView&) const = default;
};

// The accounting section's layout (AccountingLayout, with the figures' paren reserve); all 0 before the first layout.
struct VoucherAccountingLayoutView {
  Q_GADGET
  QML_VALUE_TYPE(voucherAccountingLayoutView)
  Q_PROPERTY(double padding MEMBER padding)
  Q_PROPERTY(double content MEMBER content)
  Q_PROPERTY(bool stacked MEMBER stacked)
  Q_PROPERTY(double moneyWidth MEMBER moneyWidth)
  Q_PROPERTY(double figureSize MEMBER figureSize)
  Q_PROPERTY(double headSize MEMBER headSize)
  Q_PROPERTY(double particularsWidth MEMBER particularsWidth)
  Q_PROPERTY(double tagWidth MEMBER tagWidth)
  Q_PROPERTY(double inset MEMBER inset)
  Q_PROPERTY(double figureInset MEMBER figureInset)
 public:
  double padding = 0;
  double content = 0;
  bool stacked = false;
  double moneyWidth = 0;
  double figureSize = 0;
  double headSize = 0;
  double particularsWidth = 0;
  double tagWidth = 0;
  double inset = 0;
  double figureInset = 0;
  bool operator==(const VoucherAccountingLayoutView&) const = default;
};

// The items section's layout (ItemsLayout with its columns' widths and paren reserves); all 0 before the first layout.
struct VoucherItemsLayoutView {
  Q_GADGET
  QML_VALUE_TYPE(voucherItemsLayoutView)
  Q_PROPERTY(bool wide MEMBER wide)
  Q_PROPERTY(double padding MEMBER padding)
  Q_PROPERTY(double content MEMBER content)
  Q_PROPERTY(double numWidth MEMBER numWidth)
  Q_PROPERTY(double qtyWidth MEMBER qtyWidth)
  Q_PROPERTY(double qtySize MEMBER qtySize)
  Q_PROPERTY(double rateWidth MEMBER rateWidth)
  Q_PROPERTY(double amountWidth MEMBER amountWidth)
  Q_PROPERTY(double figureSize MEMBER figureSize)
  Q_PROPERTY(double headSize MEMBER headSize)
  Q_PROPERTY(double particularsWidth MEMBER particularsWidth)
  Q_PROPERTY(double inset MEMBER inset)
  Q_PROPERTY(double qtyInset MEMBER qtyInset)
  Q_PROPERTY(double figureInset MEMBER figureInset)
 public:
  bool wide = false;
  double padding = 0;
  double content = 0;
  double numWidth = 0;
  double qtyWidth = 0;
  double qtySize = 0;
  double rateWidth = 0;
  double amountWidth = 0;
  double figureSize = 0;
  double headSize = 0;
  double particularsWidth = 0;
  double inset = 0;
  double qtyInset = 0;
  double figureInset = 0;
  bool operator==(const VoucherItemsLayoutView&) const = default;
};

// The accounting table's totals: the ledger count, the rule, the label, each side's total (none for a
// voucher of no value), what a screen reader says, and the notice of a difference.
struct VoucherAccountingFooter {
  Q_GADGET
  QML_VALUE_TYPE(voucherAccountingFooter)
  Q_PROPERTY(QString ledgerCount MEMBER ledgerCount)
  Q_PROPERTY(bool heavyRule MEMBER heavyRule)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(bool hasDebit MEMBER hasDebit)
  Q_PROPERTY(QString debit MEMBER debit)
  Q_PROPERTY(bool hasCredit MEMBER hasCredit)
  Q_PROPERTY(QString credit MEMBER credit)
  Q_PROPERTY(bool debitParen MEMBER debitParen)
  Q_PROPERTY(bool creditParen MEMBER creditParen)
  Q_PROPERTY(QString a11y MEMBER a11y)
  Q_PROPERTY(bool notice MEMBER notice)
  Q_PROPERTY(QString difference MEMBER difference)
 public:
  QString ledgerCount;
  bool heavyRule = false;
  QString label;
  bool hasDebit = false;
  QString debit;
  bool hasCredit = false;
  QString credit;
  bool debitParen = false;
  bool creditParen = false;
  QString a11y;
  bool notice = false;
  QString difference;
  bool operator==(const VoucherAccountingFooter&) const = default;
};

// The items table's total line and count.
struct VoucherItemsFooter {
  Q_GADGET
  QML_VALUE_TYPE(voucherItemsFooter)
  Q_PROPERTY(bool show MEMBER show)
  Q_PROPERTY(QString countText MEMBER countText)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString amount MEMBER amount)
  Q_PROPERTY(bool paren MEMBER paren)
 public:
  bool show = false;
  QString countText;
  QString label;
  QString amount;
  bool paren = false;
  bool operator==(const VoucherItemsFooter&) const = default;
};

class VoucherSectionsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(bool hasItems READ hasItems NOTIFY rowsChanged)
  Q_PROPERTY(bool hasTax READ hasTax NOTIFY rowsChanged)
  Q_PROPERTY(bool hasAccounting READ hasAccounting NOTIFY rowsChanged)
  Q_PROPERTY(VoucherTaxLayoutView taxLayout READ taxLayout NOTIFY layoutChanged)
  Q_PROPERTY(VoucherAccountingLayoutView accountingLayout READ accountingLayout NOTIFY layoutChanged)
  Q_PROPERTY(VoucherItemsLayoutView itemsLayout READ itemsLayout NOTIFY layoutChanged)
  Q_PROPERTY(KeyedListModelBase* taxRows READ taxRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* accountingRows READ accountingRows CONSTANT)
  Q_PROPERTY(VoucherAccountingFooter accountingFooter READ accountingFooter NOTIFY rowsChanged)
  Q_PROPERTY(KeyedListModelBase* itemRows READ itemRows CONSTANT)
  Q_PROPERTY(VoucherItemsFooter itemsFooter READ itemsFooter NOTIFY rowsChanged)
  // The card's list, in reading order: each item line (kind "item"), then one "middle" row (what stands
  // between the items and the ledger entries), then each ledger entry (kind "ledger"). The card makes
  // only the entries in sight.
  Q_PROPERTY(KeyedListModelBase* cardRows READ cardRows CONSTANT)
 public:
  explicit VoucherSectionsState(QObject* parent = nullptr);

  void setDetail(const VoucherDetail& detail);
  const VoucherDetail& detail() const { return detail_; }
  double availableWidth() const { return width_; }
  void setAvailableWidth(double width);
  double textScale() const { return scale_; }
  void setTextScale(double scale);

  bool hasItems() const { return !detail_.items.isEmpty(); }
  bool hasTax() const { return !detail_.taxLines.isEmpty(); }
  bool hasAccounting() const { return !detail_.ledgerLines.isEmpty(); }
  VoucherTaxLayoutView taxLayout() const { return taxLayout_; }
  VoucherAccountingLayoutView accountingLayout() const { return accountingLayout_; }
  VoucherItemsLayoutView itemsLayout() const { return itemsLayout_; }
  KeyedListModelBase* taxRows() const { return taxRows_; }
  KeyedListModelBase* accountingRows() const { return accountingRows_; }
  VoucherAccountingFooter accountingFooter() const { return accountingFooter_; }
  KeyedListModelBase* itemRows() const { return itemRows_; }
  VoucherItemsFooter itemsFooter() const { return itemsFooter_; }
  KeyedListModelBase* cardRows() const { return cardRows_; }
  const std::vector<VoucherTaxRow>& taxLines() const { return taxRows_->rows(); }
  const std::vector<VoucherAccountingRow>& accountingLines() const { return accountingRows_->rows(); }
  const std::vector<VoucherItemLineRow>& itemLines() const { return itemRows_->rows(); }
  const std::vector<VoucherCardRow>& cardLines() const { return cardRows_->rows(); }
  // How many times the layouts were worked out: once per width and scale, never per row.
  int layoutRuns() const { return layoutRuns_; }

 Q_SIGNALS:
  void layoutChanged();
  void rowsChanged();

 private:
  void relayout();
  void buildRows();
  void buildItemRows();
  void buildCardRows();

  VoucherDetail detail_{};
  double width_ = 0;
  double scale_ = 1;
  bool itemsWide_ = true;
  int layoutRuns_ = 0;
  VoucherTaxLayoutView taxLayout_;
  VoucherAccountingLayoutView accountingLayout_;
  VoucherItemsLayoutView itemsLayout_;
  VoucherAccountingFooter accountingFooter_;
  VoucherItemsFooter itemsFooter_;
  KeyedListModel<VoucherTaxRow>* taxRows_;
  KeyedListModel<VoucherAccountingRow>* accountingRows_;
  KeyedListModel<VoucherItemLineRow>* itemRows_;
  KeyedListModel<VoucherCardRow>* cardRows_;
};
