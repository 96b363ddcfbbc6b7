#pragma once
// The last day a ledger has an entry, a customer paid us or we paid a supplier, on or before a day: the day
// with every voucher of it, the as-on date to move, the basis, and each voucher to open. The reply is read
// through LatestLedgerDayApi and shown as it is; this state words it.
#include "final/customer_questions/customer_answer_state.h"
#include "final/customer_questions/customer_question_services.h"
#include "kits/ledger_day/latest_ledger_day_api.h"
#include "kits/base/keyed_list_model.h"
#include "kits/report/views/onb_kit.h"

#include <QStringList>
#include <optional>
#include <vector>

struct LedgerDayVoucherRow {
  QString key;          // the voucher GUID and its place
  QString voucherGuid;
  QString number;       // "No. 12", else "Voucher"
  QString type;         // display case
  QString amount;       // exact money, no sign for entries
  QString side;         // entries with a side: "Dr" or "Cr"
  QString sharedLine;   // empty unless shared with other parties
  QString moneyLine;    // "Into Bank" / "From Bank" for a single money line
  QStringList splitNames, splitAmounts;  // the box of lines, when there is one
  QString remark;
  bool cancelsOut = false;  // an entry whose debit and credit cancel out
  bool operator==(const LedgerDayVoucherRow&) const = default;
};

namespace latest_ledger_day {
QString title(LatestLedgerDayKind kind);
QString basis(LatestLedgerDayKind kind);
// "On or before 31 Mar 2025", "On the chosen date, …", "1,500 days before …".
QString daysBefore(const Json& reply);
// "5 Mar 2025" for a calendar day, else OnbFmt::date of the text.
QString heroDate(const QString& text);
QString countLine(LatestLedgerDayKind kind, qint64 n, const QString& party);
QString sharedLine(LatestLedgerDayKind kind, const Json& entry);
LedgerDayVoucherRow row(LatestLedgerDayKind kind, const Json& entry, int place);
// "Into Bank · the rest is TDS …" when the bank money differs and its total is text; empty otherwise.
QString bankLine(LatestLedgerDayKind kind, const Json& reply);
}  // namespace latest_ledger_day

class LatestLedgerDayScreenState : public CustomerAnswerState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString question READ question NOTIFY inputsChanged)
  Q_PROPERTY(QString partyName READ partyName NOTIFY inputsChanged)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY inputsChanged)
  Q_PROPERTY(int family READ family NOTIFY inputsChanged)
  Q_PROPERTY(bool answered READ answered NOTIFY answerChanged)
  Q_PROPERTY(QString unansweredText READ unansweredText NOTIFY answerChanged)
  Q_PROPERTY(QString heroDate READ heroDate NOTIFY answerChanged)
  Q_PROPERTY(QString daysBefore READ daysBefore NOTIFY answerChanged)
  Q_PROPERTY(bool entryKind READ entryKind NOTIFY inputsChanged)
  Q_PROPERTY(QString dayCompact READ dayCompact NOTIFY answerChanged)
  Q_PROPERTY(QString dayExact READ dayExact NOTIFY answerChanged)
  Q_PROPERTY(QString countLine READ countLine NOTIFY answerChanged)
  Q_PROPERTY(QString bankLine READ bankLine NOTIFY answerChanged)
  Q_PROPERTY(QString basisLine READ basisLine NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* vouchers READ vouchers CONSTANT)

 public:
  explicit LatestLedgerDayScreenState(QObject* parent = nullptr);

  // kind ("entry", "receipt", "payment"), wording, companyGuid, companyName, ledgerName, ledgerGuid, asOnYmd,
  // call / rpc / api. Reads at once.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(LatestLedgerDayKind kind, QString question, QString companyName, QString partyName, LatestLedgerDayScope scope,
            CallRoutePtr route);

  Q_INVOKABLE void changeDate();
  QCoro::Task<void> changeDateFlow();
  Q_INVOKABLE void about();
  QCoro::Task<void> aboutFlow();
  Q_INVOKABLE void openVoucher(const QString& key);
  QCoro::Task<void> openVoucherFlow(QString voucherGuid);

  LatestLedgerDayKind kind() const { return kind_; }
  const LatestLedgerDayScope& scope() const { return scope_; }
  QString title() const { return latest_ledger_day::title(kind_); }
  QString companyName() const { return companyName_; }
  QString question() const { return question_; }
  QString partyName() const;
  QString asOnLine() const;
  int family() const;
  bool answered() const { return status() == Status::Loaded && available_; }
  QString unansweredText() const { return unanswered_; }
  QString heroDate() const { return heroDate_; }
  QString daysBefore() const { return daysBefore_; }
  bool entryKind() const { return kind_ == LatestLedgerDayKind::entry; }
  QString dayCompact() const { return dayCompact_; }
  QString dayExact() const { return dayExact_; }
  QString countLine() const { return countLine_; }
  QString bankLine() const { return bankLine_; }
  QString basisLine() const;
  KeyedListModelBase* vouchers() const { return vouchers_; }
  const std::vector<LedgerDayVoucherRow>& voucherRows() const { return vouchers_->rows(); }
  // The reply the information button reads: the last one received, kept while a newer read runs.
  const std::optional<Json>& lastReply() const { return lastReply_; }

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void statusSettled() override;

 private:
  LatestLedgerDayKind kind_ = LatestLedgerDayKind::entry;
  QString question_, companyName_, partyName_;
  LatestLedgerDayScope scope_;
  CallRoutePtr route_;
  bool available_ = false;
  std::optional<Json> lastReply_;
  QString unanswered_, heroDate_, daysBefore_, dayCompact_, dayExact_, countLine_, bankLine_;
  KeyedListModel<LedgerDayVoucherRow>* vouchers_;
};
