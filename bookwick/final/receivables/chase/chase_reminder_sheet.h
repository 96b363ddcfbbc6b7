#pragma once
// Payment reminders for the customers to call today, written in Hindi (Latin letters), English or
// Gujarati and handed one by one to the system's share sheet: share (or skip) this one, then the next.
// Nothing goes to the cloud; the rows are the answer already on screen.
#include "core/json.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <vector>

class DialogHost;
class ShareSheet;

// The late, live, sales bills of a customer row, copied, oldest date text first (a bill without a date first).
std::vector<Json> chaseReminderBills(const Json& row);
// The whole message: "hi" Hindi, "gu" Gujarati, anything else English.
QString chaseReminderText(const Json& row, const QString& companyName, const QString& language);

namespace chase_reminder {
QString title(const QString& name);  // title case
QString d(const Json& v);            // a yyyyMMdd text as "5 Apr 2025"; any other text unchanged
QString billName(const Json& bill);
QString rupees(const Json& amount);  // "₹25,000", "₹25,000.50"
}  // namespace chase_reminder

class ChaseReminderState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by showChaseReminders")
  Q_PROPERTY(QString positionLine READ positionLine NOTIFY changed)
  Q_PROPERTY(QString customerTitle READ customerTitle NOTIFY changed)
  Q_PROPERTY(QString language READ language NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(QString shareText READ shareText NOTIFY changed)
  Q_PROPERTY(bool skipShown READ skipShown NOTIFY changed)
  Q_PROPERTY(QString problem READ problem NOTIFY changed)
  Q_PROPERTY(bool sharing READ sharing NOTIFY changed)

 public:
  ChaseReminderState(std::vector<Json> rows, QString companyName, QObject* parent = nullptr);
  void setShareSheet(ShareSheet* sheet) { sheet_ = sheet; }

  Q_INVOKABLE void setLanguage(const QString& code);
  Q_INVOKABLE void share();
  QCoro::Task<void> shareNow();
  Q_INVOKABLE void skip();

  QString positionLine() const;
  QString customerTitle() const;
  QString language() const { return language_; }
  QString message() const;
  QString shareText() const;
  bool skipShown() const { return at_ + 1 < int(rows_.size()); }
  QString problem() const { return problem_; }
  bool sharing() const { return sharing_; }
  int position() const { return at_; }
  int count() const { return int(rows_.size()); }

 Q_SIGNALS:
  void changed();
  void finished();  // the sheet closes: the last customer was shared

 private:
  std::vector<Json> rows_;
  QString company_;
  int at_ = 0;
  QString language_ = QStringLiteral("hi");
  QString problem_;
  bool sharing_ = false;
  ShareSheet* sheet_ = nullptr;
};

// Keeps the rows with a reminder bill; with none nothing opens. Otherwise opens the sheet and completes
// when it is closed. `sheet` null: the system's share sheet.
QCoro::Task<void> showChaseReminders(DialogHost* host, std::vector<Json> rows, QString companyName, ShareSheet* sheet = nullptr);
