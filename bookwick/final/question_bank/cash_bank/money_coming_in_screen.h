#pragma once
// "Money coming in": what customers are expected to pay in a coming period, counted from today. This is
// the screen's read: one "bank.expected_receipts.v1" for a period key (or "custom" to a day), checked
// against the company and period asked; the rows each section lists, and the period picker's rule.
#include "final/question_bank/cash_bank/cash_bank_question_inputs.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

inline const QString kExpectedReceiptsQuestion = QStringLiteral("bank.expected_receipts.v1");

namespace money_coming_in {
// Throws FormatError "Money coming in scope mismatch" unless the reply answers the company and period.
void validate(const Json& reply, const QString& companyGuid, const QString& periodKey, const std::optional<QString>& toDate);
}  // namespace money_coming_in

class MoneyComingInScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString periodKey READ periodKey NOTIFY frameChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY frameChanged)
  Q_PROPERTY(QString snack READ snack NOTIFY snackChanged)

 public:
  explicit MoneyComingInScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, call, endYmd (the opener's end day, later than today). Another company reads.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyGuid, QString companyName, CallRoutePtr route, std::optional<QString> toDate = std::nullopt);

  // The picker's choice: the same period does nothing; one that does not start on the reply's `as_on`
  // only shows the snack bar; else the matching option's key (or "custom" to its last day) is read.
  Q_INVOKABLE void pickPeriod(const QVariantMap& period);
  void pick(const FinalDateSelection& picked);
  // How many rows a section lists: 5 at first, 10 more per "Load more".
  Q_INVOKABLE int shownRows(const QString& section) const { return shown_.value(section, 5); }
  Q_INVOKABLE void loadMore(const QString& section);
  Q_INVOKABLE void close();

  // The section of a key, the first match; a key the answer lacks reads as an empty section (amount 0).
  Json section(const QString& key) const;
  // "Due by <day>" and "Due after <day>" for "next" and "later", else the section's own label.
  QString label(const QString& key) const;
  QString labelOf(const Json& section) const;
  // The set-apart sections worth a row ("Not counted above"), in their fixed order.
  Q_INVOKABLE QStringList apartKeys() const;
  // The closing sentence that adds the sections up to the total owed.
  Q_INVOKABLE QString tieLine() const;

  QString periodKey() const { return periodKey_; }
  const std::optional<QString>& toDate() const { return toDate_; }
  bool failed() const { return status() == Status::Failed; }
  const std::optional<Json>& reply() const { return reply_; }
  const QHash<QString, int>& shownPerSection() const { return shown_; }
  QString snack() const { return snack_; }
  Json request() const;

  static inline const QString kStartToday = QStringLiteral("This answer counts from today. Choose dates that start today.");

 Q_SIGNALS:
  void frameChanged();
  void snackChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  bool canFetch() const override { return opened_; }
  void statusSettled() override { emit frameChanged(); }

 private:
  QString companyGuid_, companyName_;
  CallRoutePtr route_;
  bool opened_ = false;
  QString periodKey_ = QStringLiteral("next_7");
  std::optional<QString> toDate_;
  std::optional<Json> reply_;
  QHash<QString, int> shown_;
  QString snack_;
};
