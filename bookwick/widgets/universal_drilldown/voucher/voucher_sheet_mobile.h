#pragma once
// The phone voucher sheet's frame: its header word, which cards it shows, the narration and share cards, and
// the sheet's own money and date texts. The frame's phone host gives it the detail and answers its actions.
#include "kits/base/keyed_list_model.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// One line of a card: a name at the left, a figure at the right. A row with a ledger opens it when tapped.
struct VoucherSheetRow {
  QString label{};
  QString sub{};
  QString value{};
  bool muted = false;
  bool total = false;
  std::optional<QString> ledger{};
  bool operator==(const VoucherSheetRow&) const = default;
};

// One card of the sheet below the hero: its heading, rows, paging controls, secondary rows and total.
struct VoucherSheetCard {
  QString key{};  // "parties", "bills", "ledger", "debited", "credited", "goods", "produced", "consumed"
  QString title{};
  QString trailing{};
  QString toggle{};   // the ledger card's tap-to-open header; empty elsewhere
  bool open = false;  // the ledger card's rows are shown
  QString summary{};  // the ledger card's caption under its header
  QString note{};     // "All Shirt." over the goods
  QList<VoucherSheetRow> rows{};
  QString load{};     // "Load 10 more · 12 left", ... ; empty when there is nothing to load
  QString left{};     // the goods card's caption of what is not shown
  bool less = false;  // "Show less" is offered
  QList<VoucherSheetRow> secondary{};
  std::optional<VoucherSheetRow> total{};
  bool operator==(const VoucherSheetCard&) const = default;
};

// The first card: what the voucher is, whom it is about, what it came to and its state pills.
struct VoucherSheetHero {
  QString kicker{};
  QString title{};
  QString caption{};
  QString figure{};
  double figureSize = 34;
  QString figureLabel{};
  QList<VoucherChip> pills{};
  QString billStatus{};
  QString sentence{};  // a cancelled voucher's explanation; empty otherwise
  bool operator==(const VoucherSheetHero&) const = default;
};

// Several items of one name folded, or one item.
struct VoucherItemLine {
  std::optional<QString> amount{};
  std::optional<QString> cap{};
  int lines = 1;
  QString name{};
  bool operator==(const VoucherItemLine&) const = default;
};

struct VoucherPartyGroup {
  double amount = 0;
  int lines = 0;
  QString name{};
  bool operator==(const VoucherPartyGroup&) const = default;
};

// One allocation read back from a "Bill-wise Details" row.
struct VoucherSheetBill {
  double amount = 0;
  QString credit{};
  QString dated{};
  QString datedYmd{};
  QString name{};
  QString side{};
  QString type{};
  bool unallocated = false;  // the service's "Not allocated" remainder of a bill ledger
  bool operator==(const VoucherSheetBill&) const = default;
};

// One side of a goods-only voucher.
struct VoucherStockSide {
  QString title{};
  QString heading{};
  QString caption{};
  bool produced = false;
  QList<VoucherItem> items{};
  QString totalLabel{};
  QString totalAmount{};
  bool operator==(const VoucherStockSide&) const = default;
};

// One pill of the share card; `index` (the role "action") is its action's place among the share actions.
struct VoucherSharePill {
  QString label{};
  int index = 0;
  bool operator==(const VoucherSharePill&) const = default;
};

// The hero card as the view reads it: VoucherSheetHero with its pills as maps {label, tone} and whether the
// voucher is cancelled.
struct VoucherSheetHeroView {
  Q_GADGET
  QML_VALUE_TYPE(voucherSheetHeroView)
  Q_PROPERTY(QString kicker MEMBER kicker)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QString figure MEMBER figure)
  Q_PROPERTY(double figureSize MEMBER figureSize)
  Q_PROPERTY(QString figureLabel MEMBER figureLabel)
  Q_PROPERTY(QVariantList pills MEMBER pills)
  Q_PROPERTY(QString billStatus MEMBER billStatus)
  Q_PROPERTY(QString sentence MEMBER sentence)
  Q_PROPERTY(bool cancelled MEMBER cancelled)
 public:
  QString kicker;
  QString title;
  QString caption;
  QString figure;
  double figureSize = 34;
  QString figureLabel;
  QVariantList pills;
  QString billStatus;
  QString sentence;
  bool cancelled = false;
  bool operator==(const VoucherSheetHeroView&) const = default;
};

class VoucherSheetMobileState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString kindWord READ kindWord NOTIFY changed)
  Q_PROPERTY(bool cancelled READ cancelled NOTIFY changed)
  Q_PROPERTY(bool hasNarration READ hasNarration NOTIFY changed)
  Q_PROPERTY(QString narration READ narrationText NOTIFY changed)
  Q_PROPERTY(bool narrationFolds READ narrationFolds NOTIFY changed)
  // The share card's pills, in order.
  Q_PROPERTY(KeyedListModelBase* sharePills READ sharePillModel CONSTANT)
  Q_PROPERTY(QString auditTrail READ auditTrail NOTIFY changed)
  Q_PROPERTY(QString dateText READ date NOTIFY changed)
  // The hero card and the cards under it, in the sheet's order, as the QML cards bind them.
  Q_PROPERTY(VoucherSheetHeroView hero READ heroView NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* cards READ cardModel CONSTANT)
  Q_PROPERTY(int goodsShown MEMBER goodsShown NOTIFY changed)
  Q_PROPERTY(int billsShown MEMBER billsShown NOTIFY changed)
  Q_PROPERTY(int partiesShown MEMBER partiesShown NOTIFY changed)
  Q_PROPERTY(bool ledgersOpen MEMBER ledgersOpen NOTIFY changed)
  Q_PROPERTY(bool stockOpen MEMBER stockOpen NOTIFY changed)
 public:
  explicit VoucherSheetMobileState(QObject* parent = nullptr);

  // Given by the frame, fixed for the sheet's life.
  void setDetail(VoucherDetail detail, QString auditTrail);
  void setOnAction(std::function<void(VoucherAction)> f) { onAction_ = std::move(f); }
  void setOnOpenLedger(std::function<void(QString)> f) { onOpenLedger_ = std::move(f); }
  const VoucherDetail& detail() const { return detail_; }

  static QString kindWord(VoucherKind kind);
  QString kindWord() const { return kindWord(detail_.kind); }
  bool cancelled() const;
  bool isMoney() const;
  bool isJournal() const { return detail_.kind == VoucherKind::journal; }

  // The narration card's text, none when the sheet shows no narration card.
  std::optional<QString> narrationCard() const;
  bool hasNarration() const { return narrationCard().has_value(); }
  QString narrationText() const { return narrationCard().value_or(QString()); }
  // Longer than 160 UTF-16 units: the clamped text offers "Read more".
  bool narrationFolds() const { return clampFolds(narrationText()); }
  static bool clampFolds(const QString& text) { return text.size() > 160; }
  // The share card's actions: all three, or only save for a cancelled voucher.
  QList<VoucherAction> shareActions() const;
  static QString pillWord(VoucherActionKind kind);
  QList<VoucherSharePill> sharePills() const;
  KeyedListModelBase* sharePillModel() const { return sharePills_; }
  QString auditTrail() const { return auditTrail_; }

  Q_INVOKABLE void tapAction(int index);
  Q_INVOKABLE void openLedger(const QString& name);
  // A card's controls by its key: load more rows, fall back to three, open or close the ledger card.
  Q_INVOKABLE void loadMore(const QString& card);
  Q_INVOKABLE void showLess(const QString& card);
  Q_INVOKABLE void toggleLedgers();

  // Item lines and quantities.
  static QString group(double x);
  static QString tidyQty(const QString& text);
  static QString tidyRate(const QString& text);
  static std::optional<QString> itemCap(const VoucherItem& item);
  static QString sumQty(const QList<VoucherItem>& items);
  static QString totalQty(const QList<VoucherItem>& items);
  static QString sharedPrefix(const QStringList& names);
  static QList<VoucherItemLine> groupItems(const QList<VoucherItem>& items);

  // Parties, bills and ledger lines.
  static bool isPartyGroup(const std::optional<QString>& group);
  QList<VoucherLedgerLine> partyLegs() const;
  QList<VoucherPartyGroup> partyGroups() const;
  VoucherSheetCard partiesCard() const;
  static VoucherSheetBill parseBill(const VoucherInfoRow& row);
  static QString referenceWord(const QString& text);
  static QString ymdOf(const QString& text);
  std::optional<VoucherSheetCard> billsCard() const;
  // One card, or for a journal the debited and the credited side cards.
  QList<VoucherSheetCard> ledgerCards() const;
  VoucherSheetCard sideCard(const QString& key, const QString& title, QList<VoucherLedgerLine> lines,
                            const std::optional<QString>& total) const;

  // Goods and stock.
  std::optional<VoucherSummaryCell> hero() const;
  std::optional<QString> billTotal() const;
  bool isGoodsOnly() const;
  QList<VoucherStockSide> sides() const;
  VoucherSheetCard goodsCard() const;
  QList<VoucherSheetCard> stockCards() const;
  QString totalWord(const QString& label) const;
  static QString sentence(const QString& text);

  // The hero card, and every card under it in the sheet's order (none of them for a cancelled voucher).
  VoucherSheetHero heroCard() const;
  QString heroTitle() const;
  QStringList heroCaption() const;
  QString heroFigure() const;
  QString figureLabel() const;
  static double figureSize(const QString& figure) { return figure.size() >= 12 ? 27 : 34; }
  QList<VoucherSheetCard> cards() const;
  VoucherSheetHeroView heroView() const;
  KeyedListModelBase* cardModel() const { return cards_; }
  // The cards' roles: a card's fields, its rows as {label, sub, value, muted, total, tappable, ledger}.
  static KeyedListModel<VoucherSheetCard>::Roles cardRoles();

  // The sheet's money and date texts.
  static QString inr(double x);
  // Digits of a whole number grouped the Indian way: the last three, then pairs.
  static QString indianGroups(QString digits);
  static QString tidy(const std::optional<QString>& text);
  static double num(const std::optional<QString>& text);
  QString date() const;
  static QString plainDate(const QString& text);
  static QString plainDates(const QString& text);

  // Counts and flags the cards of the sheet change.
  int goodsShown = 3;
  int billsShown = 3;
  int partiesShown = 3;
  bool ledgersOpen = false;
  bool stockOpen = false;

 Q_SIGNALS:
  void changed();

 private:
  VoucherDetail detail_;
  QString auditTrail_;
  std::function<void(VoucherAction)> onAction_;
  std::function<void(QString)> onOpenLedger_;
  KeyedListModel<VoucherSharePill>* sharePills_;
  KeyedListModel<VoucherSheetCard>* cards_;
};
