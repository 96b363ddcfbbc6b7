#pragma once
// The drill behind a profit figure: a ledger's parties in the period (and the comparison period when the
// opener had one), reconciled exactly with the amount the opening answer showed; then one party's periods,
// months and vouchers, each voucher confirmed by a fresh read before the voucher detail opens through the
// same call. Every level reads through its opener's call and refuses a reply that does not echo it all.
#include "final/question_bank/profit/profit_inputs.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace profit_drill {
// The exact key of a decimal text: sign, integer without leading zeros, ".", fraction without trailing zeros;
// FormatError "Invalid profit amount" for anything else.
QString decimalKey(const QString& text);
// Short money: "—" for no number; below ₹1,000 rupees with paise, else the compact form; "−" before a negative.
QString compact(const Json& value);
// The totals card's caption and figure for a short money text: "Main period · ₹" with " L" and "1.25".
std::pair<QString, QString> totalsCaption(const QString& shortText);
QString voucherCount(qint64 count);
// The drill's inputs, read from a page's properties.
struct Inputs {
  QString companyGuid, companyName, ledgerGuid, ledgerName, fromYmd, toYmd, previousFromYmd, previousToYmd;
  QString expected, expectedPrevious;
  CallRoutePtr route;
  bool comparison() const { return !previousFromYmd.isEmpty(); }
};
Inputs read(const QVariantMap& properties);
QVariantMap properties(const Inputs& in);
// The scope header's lines: company, the period, "Compared with …" when there is one.
QStringList scope(const Inputs& in);
}  // namespace profit_drill

struct ProfitPartyRow {
  QString key, partyKey, name, note, now, before, change;
  int changeTone = 0;  // 0 muted (no change), 1 green (favourable), 2 ink
  bool operator==(const ProfitPartyRow&) const = default;
};

// The totals card: caption, figure, and the comparison period's figure and change ("" without one).
struct ProfitDrillTotals {
  Q_GADGET
  QML_VALUE_TYPE(profitDrillTotals)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QString figure MEMBER figure)
  Q_PROPERTY(QString before MEMBER before)
  Q_PROPERTY(QString change MEMBER change)
 public:
  QString caption;
  QString figure;
  QString before;
  QString change;
  bool operator==(const ProfitDrillTotals&) const = default;
};

class ProfitLedgerPartiesScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList scopeLines READ scopeLines NOTIFY frameChanged)
  Q_PROPERTY(QString ledgerName READ ledgerName NOTIFY frameChanged)
  Q_PROPERTY(bool changed READ changed NOTIFY frameChanged)
  Q_PROPERTY(bool comparison READ comparison NOTIFY frameChanged)
  Q_PROPERTY(ProfitDrillTotals totals READ totals NOTIFY frameChanged)
  Q_PROPERTY(QString countLine READ countLine NOTIFY frameChanged)
  Q_PROPERTY(bool noEntries READ noEntries NOTIFY frameChanged)
  Q_PROPERTY(QStringList fieldInfo READ fieldInfo NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* parties READ parties CONSTANT)

 public:
  explicit ProfitLedgerPartiesScreenState(QObject* parent = nullptr);
  void setServices(ProfitServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void openParty(const QString& partyKey);
  // A long list is drawn a screenful first: the rest joins the model a batch per frame (the view asks).
  Q_INVOKABLE bool showMoreParties();
  static constexpr size_t kFirstRows = 12, kMoreRows = 40;

  QStringList scopeLines() const { return profit_drill::scope(in_); }
  QString ledgerName() const { return in_.ledgerName; }
  bool changed() const { return changed_; }
  bool comparison() const { return in_.comparison(); }
  ProfitDrillTotals totals() const { return totals_; }
  QString countLine() const { return countLine_; }
  bool noEntries() const { return noEntries_; }
  QStringList fieldInfo() const { return fieldInfo_; }
  KeyedListModelBase* parties() const { return parties_; }
  // Every party row of the reply, drawn or still to join.
  const std::vector<ProfitPartyRow>& partyRows() const;
  // How many of them are worded so far (the rest are worded as they join the list).
  size_t wordedParties() const { return allParties_.size(); }
  const std::optional<Json>& reply() const { return reply_; }

 Q_SIGNALS:
  void frameChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception& error) override;
  bool canFetch() const override { return opened_; }
  void statusSettled() override { emit frameChanged(); }

 private:
  ProfitServicesPtr services_ = std::make_shared<ProfitServices>();
  profit_drill::Inputs in_;
  bool opened_ = false, changed_ = false;
  std::optional<Json> reply_;
  ProfitDrillTotals totals_;
  QString countLine_;
  bool noEntries_ = false;
  QStringList fieldInfo_;
  // The reply's parties (in reply_) and the rows worded so far, in the same order.
  std::vector<const Json*> partyObjects_;
  mutable std::vector<ProfitPartyRow> allParties_;
  std::vector<ProfitPartyRow> rowsUpTo(size_t n) const;
  KeyedListModel<ProfitPartyRow>* parties_;
};

// The kinds of line of a party's period cards: a card's head (heading, label, dates, amount, count), a month, a
// voucher, the no-entries line, or the end of a card.
class ProfitVoucherLine : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Only its kinds are used")
 public:
  enum Kind { Head = 0, Month = 1, Voucher = 2, NoEntries = 3, End = 4 };
  Q_ENUM(Kind)
};

// One line of a party's period cards, its kind a ProfitVoucherLine::Kind.
struct ProfitVoucherRow {
  QString key;
  int kind = ProfitVoucherLine::Head;
  QString title, label, dates, sub, amount, periodKey, monthKey, guid;
  bool operator==(const ProfitVoucherRow&) const = default;
};

class ProfitPartyVouchersScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QStringList scopeLines READ scopeLines NOTIFY frameChanged)
  Q_PROPERTY(QString partyName READ partyName NOTIFY frameChanged)
  Q_PROPERTY(QString ledgerName READ ledgerName NOTIFY frameChanged)
  Q_PROPERTY(bool opening READ opening NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  explicit ProfitPartyVouchersScreenState(QObject* parent = nullptr);
  void setServices(ProfitServicesPtr services) { services_ = std::move(services); }

  // The drill's inputs with party (a shared Json), fingerprint, periodKey and monthKey.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void openMonth(const QString& periodKey, const QString& monthKey);
  Q_INVOKABLE void openVoucher(const QString& voucherGuid);
  // The flow behind openVoucher, public so a test awaits it.
  QCoro::Task<void> confirmAndOpen(QString voucherGuid);

  QString title() const;
  QStringList scopeLines() const { return profit_drill::scope(in_); }
  QString partyName() const;
  QString ledgerName() const { return in_.ledgerName; }
  bool opening() const { return opening_; }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<ProfitVoucherRow>& rowList() const { return rows_->rows(); }

 Q_SIGNALS:
  void frameChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override;
  bool canFetch() const override { return opened_; }
  void statusSettled() override { emit frameChanged(); }

 private:
  QCoro::Task<Json> read(QString voucherGuid) const;

  ProfitServicesPtr services_ = std::make_shared<ProfitServices>();
  profit_drill::Inputs in_;
  Json party_ = Json::object();
  QString fingerprint_, periodKey_, monthKey_;
  bool opened_ = false, opening_ = false;
  std::optional<Json> reply_;
  KeyedListModel<ProfitVoucherRow>* rows_;
};
