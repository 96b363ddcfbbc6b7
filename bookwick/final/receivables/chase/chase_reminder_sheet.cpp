/*
 * Narrows a customer's bills to the ones worth a reminder, words them as a message in one of three
 * languages, and walks through the customers one at a time. showChaseReminders keeps the rows that
 * have such a bill, hands them to a ChaseReminderState and waits while the modal shows it. The
 * getters work their text out afresh from the current index and language, so one changed() signal
 * refreshes them all. shareNow moves on only when the share sheet gave back no refusal, and emits
 * finished() after the last customer.
 */
#include "final/receivables/chase/chase_reminder_sheet.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/receivables/chase/chase_texts.h"
#include "kits/base/dialog_host.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "platform/share_sheet.h"

#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace chase_reminder {

// Lower-cases the whole name first, so capitals in the books do not survive by accident, then
// raises the first letter of each word. "SHREE  A.B. TRADERS (SURAT)" becomes "Shree A.B. Traders
// (Surat)".
QString title(const QString& name) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  QString t = QString(name).replace(space, QStringLiteral(" ")).trimmed().toLower();
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    // Only a to z can be raised; letters of other scripts stay as toLower left them.
    if (c < u'a' || c > u'z') continue;
    const QChar before = i == 0 ? QChar(u' ') : t[i - 1];
    if (i == 0 || before.isSpace() || before == u'(' || before == u'.' || before == u'/' || before == u'&' || before == u'-')
      t[i] = c.toUpper();
  }
  return t;
}

QString d(const Json& v) {
  const QString t = chase::text(v);
  if (t.size() != 8) return t;
  bool ok = false;
  const int y = t.left(4).toInt(&ok);
  // Each part is read only if the one before it was a number, since a later success would set ok
  // back to true.
  const int m = ok ? t.mid(4, 2).toInt(&ok) : 0;
  const int day = ok ? t.mid(6, 2).toInt(&ok) : 0;
  // Eight characters that are no real date are printed as they came.
  if (!ok || !QDate(y, m, day).isValid()) return t;
  return QString::number(day) + u' ' + OnbFmt::monthAbbrev(m) + u' ' + t.left(4);
}

// A reference that starts with "ENTRY:" is not put before the customer; without a usable number or
// reference the bill is called an opening balance.
QString billName(const Json& bill) {
  const QString number = chase::trimmed(bill, "voucher_number");
  if (!number.isEmpty()) return number;
  const QString ref = chase::trimmed(bill, "reference");
  if (!ref.isEmpty() && !ref.startsWith(QStringLiteral("ENTRY:"))) return ref;
  return QStringLiteral("Opening balance");
}

QString rupees(const Json& amount) {
  QString t = QbMoney::exactText(amount);
  if (t.endsWith(QStringLiteral(".00"))) t.chop(3);
  return t;
}

}  // namespace chase_reminder

namespace {

// The presence of voucher_date decides, not its content. chaseReminderText picks the printed date
// by the same test, so the order of the lines agrees with the dates on them.
QString dateText(const Json& bill) {
  const Json& v = chase::at(bill, "voucher_date");
  if (bill.is_object() && bill.contains("voucher_date")) return chase::text(v);
  return chase::text(chase::at(bill, "bill_date"));
}

bool holds(const Json& bill, const char* key, const char* want) { return json::string(bill, key) == QString::fromLatin1(want); }

}  // namespace

std::vector<Json> chaseReminderBills(const Json& row) {
  std::vector<Json> out;
  const Json& bills = chase::at(row, "supporting_bills");
  if (!bills.is_array()) return out;
  // Small leftovers and payments are dropped here, and showChaseReminders relies on this same
  // filter to decide whether a customer appears at all.
  for (const Json& b : bills)
    if (b.is_object() && holds(b, "band", "overdue") && holds(b, "leftover_kind", "none") && !holds(b, "source_kind", "Payment"))
      out.push_back(b);
  // Bills of one date keep the reply's order.
  std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) { return dateText(a) < dateText(b); });
  return out;
}

QString chaseReminderText(const Json& row, const QString& companyName, const QString& language) {
  const std::vector<Json> bills = chaseReminderBills(row);
  // The amount is the row's own late_sales_amount, not a sum of the bills listed below it.
  const QString company = chase_reminder::title(companyName), amount = chase_reminder::rupees(chase::at(row, "late_sales_amount"));
  QStringList lines;
  // At most ten bills are listed, but the count covers them all: 13 bills give ten lines, then "+3
  // more", and the sentence still says 13.
  for (size_t i = 0; i < bills.size() && i < 10; ++i) {
    const Json& b = bills[i];
    lines << QStringLiteral("• ") + chase_reminder::billName(b) + QStringLiteral(" · ") +
                 chase_reminder::d(b.contains("voucher_date") ? b["voucher_date"] : chase::at(b, "bill_date")) + QStringLiteral(" · ") +
                 chase_reminder::rupees(chase::at(b, "remaining_amount"));
  }
  if (bills.size() > 10) lines << QStringLiteral("• +%1 more").arg(bills.size() - 10);
  const QString list = lines.join(u'\n'), count = QString::number(bills.size());
  if (language == u"hi")
    return QStringLiteral("Namaste ji 🙏\n") + company + QStringLiteral(" se. Hamare hisaab se ") + count + QStringLiteral(" bill ka *") + amount +
           QStringLiteral("* baaki hai:\n") + list + QStringLiteral("\nKripya bata dein kab tak bhej payenge.\nDhanyavaad");
  if (language == u"gu")
    return QStringLiteral("નમસ્તે 🙏\n") + company + QStringLiteral(" તરફથી. અમારા હિસાબ મુજબ ") + count + QStringLiteral(" બિલના *") + amount +
           QStringLiteral("* બાકી છે:\n") + list + QStringLiteral("\nક્યારે મોકલશો તે જણાવશો.\nઆભાર");
  const bool one = bills.size() == 1;
  return QStringLiteral("Namaste,\nThis is from ") + company + QStringLiteral(". As per our books, ") +
         (one ? QStringLiteral("1 bill") : count + QStringLiteral(" bills")) + QStringLiteral(" for *") + amount + QStringLiteral("* ") +
         (one ? QStringLiteral("is") : QStringLiteral("are")) + QStringLiteral(" pending:\n") + list +
         QStringLiteral("\nPlease let us know when we can expect the payment.\nThank you");
}

ChaseReminderState::ChaseReminderState(std::vector<Json> rows, QString companyName, QObject* parent)
    : QObject(parent), rows_(std::move(rows)), company_(std::move(companyName)) {}

void ChaseReminderState::setLanguage(const QString& code) {
  if (code == language_) return;
  language_ = code;
  Q_EMIT changed();
}

// Empty for a single customer; with three rows and at_ at 0 it reads "1 of 3".
QString ChaseReminderState::positionLine() const {
  return rows_.size() > 1 ? QStringLiteral("%1 of %2").arg(at_ + 1).arg(rows_.size()) : QString();
}
QString ChaseReminderState::customerTitle() const {
  return rows_.empty() ? QString() : chase_reminder::title(chase::text(chase::at(rows_[size_t(at_)], "customer")));
}
QString ChaseReminderState::message() const {
  return rows_.empty() ? QString() : chaseReminderText(rows_[size_t(at_)], company_, language_);
}
QString ChaseReminderState::shareText() const { return skipShown() ? QStringLiteral("Share and next") : QStringLiteral("Share"); }

// Does nothing on the last customer, which keeps at_ a valid index into rows_.
void ChaseReminderState::skip() {
  if (!skipShown()) return;
  ++at_;
  problem_.clear();
  Q_EMIT changed();
}

void ChaseReminderState::share() { launchAndLog(shareNow(), QStringLiteral("[CHASE-REMIND] ")); }

QCoro::Task<void> ChaseReminderState::shareNow() {
  // A second tap while the share sheet is up is ignored, so one customer is not shared twice at
  // once.
  if (sharing_ || rows_.empty()) co_return;
  sharing_ = true;
  problem_.clear();
  Q_EMIT changed();
  // showChaseReminders deletes this object after the modal closes, possibly while the await below
  // is pending. After the await no member may be touched until this pointer is checked.
  QPointer<ChaseReminderState> self(this);
  // Null means shared. A refusal and an exception both end up as text here, so one branch below
  // handles both.
  std::optional<QString> refused;
  try {
    ShareSheet& sheet = sheet_ ? *sheet_ : ShareSheet::instance();
    auto shared = sheet.share(message(), QString());
    refused = co_await std::move(shared);
  } catch (const std::exception& e) {
    refused = ::errorText(e);
  }
  if (!self) co_return;
  sharing_ = false;
  // A sheet that was never offered keeps this customer, with the reason.
  if (refused) {
    problem_ = *refused;
    Q_EMIT changed();
    co_return;
  }
  // On the last customer at_ stays put, so the getters still have a row to read while the sheet
  // closes.
  if (!skipShown()) {
    Q_EMIT changed();
    Q_EMIT finished();
    co_return;
  }
  ++at_;
  Q_EMIT changed();
}

QCoro::Task<void> showChaseReminders(DialogHost* host, std::vector<Json> rows, QString companyName, ShareSheet* sheet) {
  std::vector<Json> kept;
  // The bills are examined before the move, as a moved-from row could no longer be read.
  for (Json& r : rows)
    if (!chaseReminderBills(r).empty()) kept.push_back(std::move(r));
  if (kept.empty() || !host) co_return;
  auto* state = new ChaseReminderState(std::move(kept), std::move(companyName));
  state->setShareSheet(sheet);
  // The state has no parent, so this coroutine must delete it; the guard covers the case that it
  // is already gone when the modal closes.
  QPointer<ChaseReminderState> guard(state);
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/Chase/ChaseReminderSheet.qml"));
  request.properties = {{QStringLiteral("reminders"), QVariant::fromValue<QObject*>(state)}};
  auto opened = host->open(std::move(request));
  co_await std::move(opened);
  if (guard) guard->deleteLater();
}
