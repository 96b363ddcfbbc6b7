#pragma once
// The outstanding deck's two party cards over the snapshot shown: who owes the most (or whom the firm owes),
// biggest or oldest first, five at a time; and, on the receivable side, the advances customers left. The
// deck's state owns one and hands it each snapshot; the order is kept across reloads, the count is not.
#include "kits/base/keyed_list_model.h"
#include "kits/report/onb_outstanding.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

struct OnbOsPartyRow {
  QString key;  // "onb-os-party-<ledger GUID>", or by position when the party has none
  int index = 0;
  QString name;
  QString ledgerGuid;
  double amount = 0;
  QString amountText;
  bool openable = false;
  bool operator==(const OnbOsPartyRow&) const = default;
};

class OnbOsParties : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the outstanding deck's state")
  Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
  Q_PROPERTY(bool switchShown READ switchShown NOTIFY changed)
  Q_PROPERTY(int sort READ sortValue NOTIFY changed)  // 0 biggest, 1 oldest
  Q_PROPERTY(QObject* rows READ rows CONSTANT)
  Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY changed)
  Q_PROPERTY(QString showingLine READ showingLine NOTIFY changed)
  Q_PROPERTY(bool showLess READ showLess NOTIFY changed)
  Q_PROPERTY(QString revealLabel READ revealLabel NOTIFY changed)
  Q_PROPERTY(QString concentration READ concentration NOTIFY changed)
  Q_PROPERTY(int family READ family NOTIFY changed)
  Q_PROPERTY(bool advancesShown READ advancesShown NOTIFY advancesChanged)
  Q_PROPERTY(QString advancesAmount READ advancesAmount NOTIFY advancesChanged)
  Q_PROPERTY(QObject* advances READ advances CONSTANT)
  Q_PROPERTY(QString advancesOthers READ advancesOthers NOTIFY advancesChanged)

 public:
  explicit OnbOsParties(QObject* parent = nullptr);
  // A snapshot read afresh: five shown again; with `keepShown` (the full reading replacing the quick one) the
  // count shown stands.
  void show(const OnbOutstandingSnapshot& snapshot, OnbOsSide side, bool canOpen, bool keepShown = false);
  Q_INVOKABLE void chooseSort(int sort);
  Q_INVOKABLE void revealMore();
  Q_INVOKABLE void collapse();
  Q_INVOKABLE void openParty(int index);

  QString kicker() const { return text_.kicker; }
  bool switchShown() const { return text_.switchShown; }
  int sortValue() const { return int(sort_); }
  OnbPartySort sort() const { return sort_; }
  qint64 shown() const { return shown_; }
  QObject* rows() const { return rows_; }
  const std::vector<OnbOsPartyRow>& rowList() const { return rows_->rows(); }
  QString emptyLine() const { return text_.emptyLine; }
  QString showingLine() const { return text_.showingLine; }
  bool showLess() const { return text_.showLess; }
  QString revealLabel() const { return text_.revealLabel; }
  QString concentration() const { return text_.concentration; }
  int family() const { return side_ == OnbOsSide::receivable ? 0 : 1; }  // OnbKit's Income, Expense
  bool advancesShown() const { return !advances_->rows().empty(); }
  QString advancesAmount() const { return advancesAmount_; }
  QObject* advances() const { return advances_; }
  const std::vector<OnbOsPartyRow>& advanceList() const { return advances_->rows(); }
  QString advancesOthers() const { return advancesOthers_; }

 Q_SIGNALS:
  void changed();
  void advancesChanged();
  // A party's row tapped, when the host opens parties.
  void partyOpened(const QString& ledgerGuid, const QString& name);

 private:
  void refresh();

  OnbOutstandingSnapshot snapshot_;
  OnbOsSide side_ = OnbOsSide::receivable;
  bool canOpen_ = false;
  OnbPartySort sort_ = OnbPartySort::biggest;
  qint64 shown_ = 5;
  OnbPartiesCardText text_;
  QString advancesAmount_, advancesOthers_;
  KeyedListModel<OnbOsPartyRow>* rows_;
  KeyedListModel<OnbOsPartyRow>* advances_;
};
