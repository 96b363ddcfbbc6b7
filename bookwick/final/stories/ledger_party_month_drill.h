#pragma once
// One side of a ledger's movement walked down three levels, each a page of its own: the parties behind
// it, one party's months, one month's vouchers. It reads nothing itself: the caller's loader gives the
// first level and every row carries its children; a voucher opens through the caller's callback.
#include "final/stories/ledger_story.h"
#include "kits/base/screen_state.h"

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace party_month {

// The row's title at its level (counter-ledgers, party, ledger or "Original voucher" for a voucher).
QString title(const Json& row, int level);
// A voucher's amount: its prefix, or "+ " above zero, then the exact text.
QString voucherAmount(const Json& row);
// A party or month row's figures: "+ credit", "− debit", or the credit alone.
QStringList figures(const Json& row);
QString countLine(const Json& row);
QString identity(const Json& row);
// The next level's rows: a list of maps, else FormatError "Movement details unavailable".
Json maps(const Json& value);
// Title and figures side by side up to text scale 1.3 from a width of 260.
bool pairSideBySide(double textScale, double width);

}  // namespace party_month

// What a level of the drill reads and opens: its rows, and a voucher row's voucher. The caller derives; the
// deeper levels read the rows their row above carries and open vouchers through the first level's source.
class LedgerPartyMonthSource {
 public:
  LedgerPartyMonthSource() = default;
  virtual ~LedgerPartyMonthSource() = default;
  LedgerPartyMonthSource(const LedgerPartyMonthSource&) = delete;
  LedgerPartyMonthSource& operator=(const LedgerPartyMonthSource&) = delete;

  // This level's rows; FormatError when they cannot be read.
  virtual QCoro::Task<Json> rows() const = 0;
  // Opens a voucher row's voucher; by default a voucher opens nothing. Written here: the areas that open a
  // drill hold no link to this one's library.
  virtual QCoro::Task<void> openVoucher(Json) const { co_return; }
};

struct LedgerPartyMonthInputs {
  QString companyName, ledgerName, fromDate, toDate, movementLabel;
  std::shared_ptr<const LedgerPartyMonthSource> source;  // none: the entries cannot be read
  int drillLevel = 0;
  bool compactRows = false;
  QString groupLabel, monthLabel;
  // The next page over this one; the program pushes it on the navigator.
  std::function<void(std::shared_ptr<const LedgerPartyMonthInputs>)> push;
};
Q_DECLARE_METATYPE(std::shared_ptr<const LedgerPartyMonthInputs>)

// One row at its level: a party or month has figures and a count line, a voucher a date, amount and kind.
struct PartyMonthRow {
  QString identity, title, date, amount, kind;
  QStringList figures;
  QString countLine;
};

class LedgerPartyMonthDrillState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QStringList headerLines READ headerLines NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(bool opening READ opening NOTIFY changed)
  Q_PROPERTY(QString notice READ notice NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(int level READ level NOTIFY changed)
  Q_PROPERTY(bool compactRows READ compactRows NOTIFY changed)
 public:
  explicit LedgerPartyMonthDrillState(QObject* parent = nullptr);

  Q_INVOKABLE void open(const QVariantMap& properties);  // {inputs: the shared inputs}
  void openWith(std::shared_ptr<const LedgerPartyMonthInputs> inputs);

  QString title() const;
  QStringList headerLines() const;
  // The entries could not be read: the read ended with nothing kept.
  bool failed() const { return status() == Status::Empty && !rows_; }
  bool opening() const { return opening_; }
  QString notice() const { return notice_; }
  KeyedListModelBase* rows() const { return rowModel_; }
  const std::vector<PartyMonthRow>& rowList() const { return rowModel_->rows(); }
  int level() const { return in_ ? in_->drillLevel : 0; }
  bool compactRows() const { return in_ && in_->compactRows; }
  Q_INVOKABLE bool pairSideBySide(double width) const;

  Q_INVOKABLE void retry();
  Q_INVOKABLE void tap(int index);
  // A tap's own outcome: the format error of a row without proper children ends it.
  QCoro::Task<void> openRow(int index);

 Q_SIGNALS:
  void changed();

 protected:
  // The loader's rows as {"rows": [...]}, or null when they could not be read (shown as this page's failure).
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  void statusSettled() override {
    rebuildRows();
    Q_EMIT changed();
  }

 private:
  QCoro::Task<void> load();
  void rebuildRows();

  std::shared_ptr<const LedgerPartyMonthInputs> in_;
  StoryValue rows_;  // none while loading
  bool opening_ = false;
  QString notice_;
  int noticeNumber_ = 0;
  KeyedListModel<PartyMonthRow>* rowModel_;
};

// Pushes the first level (the parties) over the current page; completes once that page has closed. The
// deeper levels go through `push`, the navigator's own when the caller gives none.
QCoro::Task<void> openLedgerPartyMonthDrill(LedgerPartyMonthInputs inputs);
