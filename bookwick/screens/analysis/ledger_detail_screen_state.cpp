/*
 * Loads one ledger's opening balance and vouchers for a period, shows them by month or as one
 * month's vouchers, and exports them as XML or a workbook. A load runs from `refresh` through
 * `load` to `fetch`, which leaves its findings in `readOpening_` and `readVouchers_`;
 * `acceptReply` then moves them into the shown state and `refreshRows` rebuilds the lists and
 * footer. `vouchers_` is never null and its vector is never changed in place, so rows can share
 * it. Work that resumes after an await first checks that the page still exists.
 */
#include "screens/analysis/ledger_detail_screen_state.h"

#include "core/errors.h"
#include "core/on_worker.h"
#include "kits/base/message_helper.h"
#include "platform/share_sheet.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "services/api/typed_apis.h"
#include "services/api/user_messages.h"
#include "utils/period_label.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <nlohmann/json.hpp>

using namespace ledger_figures;

namespace {

const QString kXmlMime = QStringLiteral("application/xml");
const QString kXlsxMime = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

// Pads with zeros to a fixed eight digits, so 1 April 2024 gives "20240401", the compact form that
// `parseYmd` reads back.
QString ymdOf(const QDate& d) {
  return QStringLiteral("%1%2%3").arg(d.year(), 4, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

// Eight digits without "-" as year, month and day; else an ISO date or date-time; else now.
QDateTime parseYmd(const QString& text) {
  if (text.size() == 8 && !text.contains(u'-')) {
    // "20240401" splits into 2024, 4 and 1. Letters turn into 0 and a month such as 13 makes the
    // date invalid; such text falls through to the ISO attempts and, failing those, to the current
    // time.
    const QDate d(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    if (d.isValid()) return d.startOfDay();
  }
  const QDateTime t = QDateTime::fromString(text, Qt::ISODate);
  if (t.isValid()) return t;
  const QDate d = QDate::fromString(text, Qt::ISODate);
  return d.isValid() ? d.startOfDay() : QDateTime::currentDateTime();
}

// QSaveFile writes to a temporary file and puts it in place only on `commit`, so a failed or short
// write never leaves half a file under the final name.
void writeWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw VelmoraError(file.errorString());
}

}  // namespace

LedgerDetailScreenState::LedgerDetailScreenState(QObject* parent)
    : ScreenState(parent),
      monthRows_(new KeyedListModel<LedgerMonthRow>(
          {{"rowKey", &LedgerMonthRow::key}, {"month", &LedgerMonthRow::month}, {"count", &LedgerMonthRow::count},
           {"debit", &LedgerMonthRow::debit}, {"debitColor", &LedgerMonthRow::debitColor},
           {"credit", &LedgerMonthRow::credit}, {"creditColor", &LedgerMonthRow::creditColor},
           {"closing", &LedgerMonthRow::closing}, {"closingColor", &LedgerMonthRow::closingColor},
           {"tinted", &LedgerMonthRow::tinted}},
          [](const LedgerMonthRow& r) { return r.key; }, this)),
      voucherRows_(new KeyedListModel<LedgerVoucherRow>(
          {{"rowKey", &LedgerVoucherRow::key},
           {"position", &LedgerVoucherRow::position},
           {"date", [](const LedgerVoucherRow& r) { return PeriodLabel::formatPeriodLabel(r.voucher().date.value_or(QString())); }},
           {"particulars", [](const LedgerVoucherRow& r) { return particularsText(r.voucher()); }},
           {"badge", [](const LedgerVoucherRow& r) { return particularsBadge(r.voucher()); }},
           {"voucherType", [](const LedgerVoucherRow& r) { return r.voucher().voucherType.value_or(QStringLiteral("-")); }},
           {"voucherNumber", [](const LedgerVoucherRow& r) { return r.voucher().voucherNumber.value_or(QStringLiteral("-")); }},
           {"debit", [](const LedgerVoucherRow& r) { return r.voucher().debit > 0 ? formatAmount(r.voucher().debit) : QStringLiteral("-"); }},
           {"debitColor", [](const LedgerVoucherRow& r) { return r.voucher().debit > 0 ? AppColors::analysisLedgerRedFor(r.dark) : AppColors::textSecondaryFor(r.dark); }},
           {"credit", [](const LedgerVoucherRow& r) { return r.voucher().credit > 0 ? formatAmount(r.voucher().credit) : QStringLiteral("-"); }},
           {"creditColor", [](const LedgerVoucherRow& r) { return r.voucher().credit > 0 ? AppColors::analysisLedgerGreenFor(r.dark) : AppColors::textSecondaryFor(r.dark); }},
           {"balance", [](const LedgerVoucherRow& r) { return formatBalance(r.voucher().balance); }},
           {"balanceColor", [](const LedgerVoucherRow& r) { return balanceColorFor(r.voucher().balance, r.dark); }},
           // The phone's two lines, put together here rather than by a binding in each row.
           {"headline", [](const LedgerVoucherRow& r) {
              // A voucher without a badge ends after its particulars, with no trailing spaces.
              const QString badge = particularsBadge(r.voucher());
              return PeriodLabel::formatPeriodLabel(r.voucher().date.value_or(QString())) + QStringLiteral("  ") + particularsText(r.voucher()) +
                     (badge.isEmpty() ? QString() : QStringLiteral("  ") + badge);
            }},
           {"typeLine", [](const LedgerVoucherRow& r) {
              return r.voucher().voucherType.value_or(QStringLiteral("-")) + QStringLiteral(" · ") + r.voucher().voucherNumber.value_or(QStringLiteral("-"));
            }},
           {"amount", [](const LedgerVoucherRow& r) {
              // The phone has one amount column: a positive debit wins, then a positive credit,
              // else "-". The colour role below tests in the same order, and the two must stay in
              // step or an amount would take the other side's colour.
              const LedgerVoucher& v = r.voucher();
              return v.debit > 0 ? formatAmount(v.debit) : v.credit > 0 ? formatAmount(v.credit) : QStringLiteral("-");
            }},
           {"amountColor", [](const LedgerVoucherRow& r) {
              const LedgerVoucher& v = r.voucher();
              return v.debit > 0 ? AppColors::analysisLedgerRedFor(r.dark) : v.credit > 0 ? AppColors::analysisLedgerGreenFor(r.dark) : AppColors::textSecondaryFor(r.dark);
            }},
           {"tinted", &LedgerVoucherRow::tinted}},
          [](const LedgerVoucherRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[ANALYSIS] "));
  services_ = AnalysisServices::defaults();
  // `canExport` is derived from the status but announces itself through `headerChanged`, so
  // without this link the export buttons would not follow a load's start or end.
  connect(this, &ScreenState::statusChanged, this, &LedgerDetailScreenState::headerChanged);
  // Month rows store finished colours and voucher rows store the theme flag, so both lists have to
  // be rebuilt when the theme changes. Passing `this` as the context ends the connection with the
  // page.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, [this] {
    refreshRows();
    Q_EMIT headerChanged();
  });
}

void LedgerDetailScreenState::open(const QVariantMap& p) {
  companyGuid_ = p.value(QStringLiteral("companyGuid")).toString();
  companyName_ = p.value(QStringLiteral("companyName")).toString();
  ledgerName_ = p.value(QStringLiteral("ledgerName")).toString();
  fromDate_ = p.value(QStringLiteral("fromDate")).toString();
  toDate_ = p.value(QStringLiteral("toDate")).toString();
  setShown(true);
  Q_EMIT headerChanged();
  refresh();
}

void LedgerDetailScreenState::refresh() { launchAndLog(load(), QStringLiteral("[ANALYSIS] ")); }

// Lets `pickDateRange` await the whole load, while `refresh` starts the same work without waiting.
QCoro::Task<void> LedgerDetailScreenState::load() { co_await reload(); }

QCoro::Task<Json> LedgerDetailScreenState::fetch() {
  QPointer<LedgerDetailScreenState> self(this);
  const quint64 mine = currentRequest();
  // Copies, so both reads ask for the same ledger and period even if the fields change while the
  // first is awaited.
  const QString guid = companyGuid_, ledger = ledgerName_, from = fromDate_, to = toDate_;
  LedgerApi api(services_->route);
  auto opening = api.getOpeningBalance(guid, ledger, from);
  const double balance = co_await std::move(opening);
  // The page may be gone or a newer request started during the await, so `self` is tested before
  // any member is touched. The outdated read then leaves the stored findings alone.
  if (!self || !self->isCurrent(mine)) co_return Json();
  auto reading = api.getLedgerVouchers(guid, ledger, from, to);
  QList<Json> reply = co_await std::move(reading);
  if (!self || !self->isCurrent(mine)) co_return Json();
  // Both findings are stored together after the last await, so an opening balance is never paired
  // with another read's vouchers.
  self->readOpening_ = balance;
  self->readVouchers_ = std::make_shared<const std::vector<LedgerVoucher>>(withBalances(balance, reply));
  // A year of a busy ledger is tens of thousands of objects: they are freed off the screen's thread, so
  // the page draws without waiting for them.
  freeOnWorker(std::move(reply));
  // The returned value is empty on purpose: the figures travel through the two `read` members, and
  // `acceptReply` ignores its argument.
  co_return Json();
}

bool LedgerDetailScreenState::acceptReply(const Json&) {
  // Missing findings are an error, whereas a ledger without vouchers arrives as an empty vector
  // and is accepted.
  if (!readVouchers_) throw FormatError(QStringLiteral("The ledger's vouchers could not be read."));
  opening_ = readOpening_;
  // Replacing the pointer does not disturb rows still in the list: each holds its own share of the
  // old vector until `setRows` replaces it.
  vouchers_ = std::move(readVouchers_);
  readVouchers_.reset();
  // An open month may not exist in the new period, so each accepted load returns to the month
  // summary.
  month_.reset();
  refreshRows();
  return true;
}

QString LedgerDetailScreenState::failureText(const std::exception& e) {
  return UserMessages::friendly(&e, QStringLiteral("load this ledger"));
}

QColor LedgerDetailScreenState::balanceColor(double value) { return balanceColorFor(value, AppBrightness::instance().dark()); }

// Zero counts with the positive side: 0 is red and -0.01 is green.
QColor LedgerDetailScreenState::balanceColorFor(double value, bool dark) {
  return value >= 0 ? AppColors::analysisLedgerRedFor(dark) : AppColors::analysisLedgerGreenFor(dark);
}

// The month summary, the open month's vouchers and the footer: worked out once per load and month change.
void LedgerDetailScreenState::refreshRows(bool months) {
  const QColor red = AppColors::analysisLedgerRed(), green = AppColors::analysisLedgerGreen();
  const QColor grey = AppColors::mutedText();
  int i = 0;
  // The summary depends on the vouchers and the theme alone, so opening or closing a month skips
  // this part and leaves its rows as they are.
  if (months) {
    std::vector<LedgerMonthRow> summary;
    for (const MonthRow& m : monthSummary(*vouchers_)) {
      summary.push_back({m.key, monthName(m.key), QString::number(m.count), m.debit > 0 ? formatAmount(m.debit) : QStringLiteral("-"),
                         m.debit > 0 ? red : grey, m.credit > 0 ? formatAmount(m.credit) : QStringLiteral("-"),
                         m.credit > 0 ? green : grey, formatBalance(m.closing), balanceColor(m.closing), i % 2 == 1});
      ++i;
    }
    monthRows_->setRows(std::move(summary));
  }
  std::vector<LedgerVoucherRow> rows;
  // These are positions in the whole range's vector, not copies of vouchers; the footer is worked
  // out from the same positions.
  const std::vector<int> shown = visible(*vouchers_, month_);
  if (month_) {
    // The counter was last used for the months; starting again at 0 leaves the first voucher
    // untinted and tints every second one.
    i = 0;
    const bool dark = AppBrightness::instance().dark();
    rows.reserve(shown.size());
    // The position doubles as the row's key and as the index that `openVoucher` expects. If a
    // month holds positions 40 to 42, its first row carries 40, not 0.
    for (int p : shown) rows.push_back({QString::number(p), p, vouchers_, i++ % 2 == 1, dark});
  }
  voucherRows_->setRows(std::move(rows));
  // Must follow any change of `vouchers_`, `month_` or `opening_`, since it reads all three; the
  // signals come last so that bindings see the finished footer.
  footer_ = ledger_figures::footer(*vouchers_, shown, month_.has_value(), opening_);
  Q_EMIT listChanged();
  Q_EMIT exportChanged();
}

void LedgerDetailScreenState::openMonth(const QString& key) {
  month_ = key;
  refreshRows(false);
}

void LedgerDetailScreenState::closeMonth() {
  // With no month open there is nothing to rebuild, and no signals are sent.
  if (!month_) return;
  month_.reset();
  refreshRows(false);
}

bool LedgerDetailScreenState::back() {
  if (!month_) return false;
  closeMonth();
  return true;
}

QString LedgerDetailScreenState::periodText() const {
  return PeriodLabel::formatPeriodLabel(fromDate_) + QStringLiteral("  →  ") + PeriodLabel::formatPeriodLabel(toDate_);
}

QString LedgerDetailScreenState::openingText() const { return formatBalance(opening_); }
QColor LedgerDetailScreenState::openingColor() const { return balanceColor(opening_); }
// Worked out from the whole range, so the closing in the header stays the same while a month is
// open.
QString LedgerDetailScreenState::closingText() const { return formatBalance(closing(*vouchers_, opening_)); }
QColor LedgerDetailScreenState::closingColor() const { return balanceColor(closing(*vouchers_, opening_)); }
QString LedgerDetailScreenState::monthCrumb() const { return month_ ? QStringLiteral("• ") + monthName(*month_) : QString(); }
QString LedgerDetailScreenState::footerCount() const { return QStringLiteral("%1 txns").arg(footer_.count); }
QString LedgerDetailScreenState::footerDebit() const { return formatAmount(footer_.debit); }
QString LedgerDetailScreenState::footerCredit() const { return formatAmount(footer_.credit); }
QString LedgerDetailScreenState::footerBalance() const { return formatBalance(footer_.balance); }
QColor LedgerDetailScreenState::footerBalanceColor() const { return balanceColor(footer_.balance); }
QString LedgerDetailScreenState::exportCount() const { return QStringLiteral("%1 txns").arg(vouchers_->size()); }

void LedgerDetailScreenState::changePeriod() { launchAndLog(pickDateRange(), QStringLiteral("[ANALYSIS] ")); }

QCoro::Task<void> LedgerDetailScreenState::pickDateRange() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const QDateTime from = parseYmd(fromDate_);
  QDateTime to = parseYmd(toDate_);
  // The picker never receives a range that ends before it starts: from 10 May to 3 May becomes 10
  // May to 10 May.
  if (to < from) to = from;
  auto picking = services_->pickRange(dialogs(), from, to);
  const auto picked = co_await std::move(picking);
  // A dismissed picker leaves the period alone, and a page closed meanwhile must not be touched
  // through `me`.
  if (!picked || !ScreenState::stillShown(self)) co_return;
  const QString a = ymdOf(picked->first.date()), b = ymdOf(picked->second.date());
  // Picking the same days again causes no new read. The comparison is between texts, so a period
  // that was opened as "2024-04-01" differs from "20240401" and does load again.
  if (a == me->fromDate_ && b == me->toDate_) co_return;
  me->fromDate_ = a;
  me->toDate_ = b;
  // Announced before the load, so the header shows the new period while the vouchers are still
  // being read.
  Q_EMIT me->headerChanged();
  auto loading = me->load();
  co_await std::move(loading);
}

void LedgerDetailScreenState::openVoucher(int position) {
  // The position refers to the whole range's vouchers, also when a month is open. One outside the
  // vector is ignored.
  if (position < 0 || size_t(position) >= vouchers_->size()) return;
  const LedgerVoucher& v = (*vouchers_)[size_t(position)];
  // Without an identifier there is no voucher to ask for, so the tap does nothing.
  if (!v.voucherGuid || v.voucherGuid->isEmpty()) return;
  QPointer<LedgerDetailScreenState> self(this);
  const QString guid = companyGuid_, from = fromDate_, to = toDate_;
  // Opening a voucher takes time, so this test can be asked later. It compares the company and
  // period of the tap with the current ones and refuses once the page is gone, hidden or showing
  // another period.
  auto canPresent = [self, guid, from, to] {
    return self && self->isShown() && self->companyGuid_ == guid && self->fromDate_ == from && self->toDate_ == to;
  };
  launchAndLog(services_->openVoucher(QPointer<QObject>(this), UniversalVoucherRequest{guid, companyName_, *v.voucherGuid},
                                     std::move(canPresent)),
               QStringLiteral("[ANALYSIS] "));
}

// Exports take the whole range with its opening balance, even while a single month is on screen.
LedgerExportInput LedgerDetailScreenState::exportInput() const {
  return {companyName_, ledgerName_, fromDate_, toDate_, opening_, *vouchers_};
}

// The text is also kept in `lastNotice_`, so the page can still read it after the four-second
// message has gone.
void LedgerDetailScreenState::notify(const QString& text) {
  lastNotice_ = text;
  Q_EMIT exportChanged();
  MessageHelper::show(this, MessageHelper::Kind::Info, text, std::chrono::milliseconds(4000));
}

void LedgerDetailScreenState::copyXml() { launchAndLog(copyXmlFlow(), QStringLiteral("[ANALYSIS] ")); }
void LedgerDetailScreenState::shareXml() { launchAndLog(shareFlow(false), QStringLiteral("[ANALYSIS] ")); }
void LedgerDetailScreenState::saveXml() { launchAndLog(saveFlow(false), QStringLiteral("[ANALYSIS] ")); }
void LedgerDetailScreenState::saveExcel() { launchAndLog(saveFlow(true), QStringLiteral("[ANALYSIS] ")); }
void LedgerDetailScreenState::shareExcel() { launchAndLog(shareFlow(true), QStringLiteral("[ANALYSIS] ")); }

// Nothing is awaited here, so the page cannot go away midway and no check for it is needed, unlike
// in the share and save flows.
QCoro::Task<void> LedgerDetailScreenState::copyXmlFlow() {
  try {
    const QString xml = ledger_exports::buildXml(exportInput());
    services_->copyText(xml);
    notify(QStringLiteral("XML copied to clipboard"));
  } catch (const std::exception& e) {
    notify(UserMessages::friendly(&e, QStringLiteral("copy this")));
  }
  // This statement is what makes the function a coroutine; without it the body could not return a
  // task.
  co_return;
}

QCoro::Task<void> LedgerDetailScreenState::shareFlow(bool workbook) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // The exception is carried out of the try block, so one check that the page is still shown
  // covers failures from before and after the await.
  std::exception_ptr failure;
  try {
    const LedgerExportInput in = exportInput();
    const QByteArray bytes = workbook ? services_->buildWorkbook(in) : ledger_exports::buildXml(in).toUtf8();
    const QString name = workbook ? ledger_exports::workbookFileName(in) : ledger_exports::xmlFileName(in);
    // A folder of its own for each share: two shares of one name never overwrite each other's file.
    if (!QDir().mkpath(services_->tempFolder)) throw VelmoraError(QStringLiteral("The temporary folder could not be made."));
    QTemporaryDir folder(QDir(services_->tempFolder).filePath(QStringLiteral("share-XXXXXX")));
    folder.setAutoRemove(false);
    if (!folder.isValid()) throw VelmoraError(folder.errorString());
    writeWhole(folder.filePath(name), bytes);
    // A share sheet set in the services takes the place of the system's, which lets a test stand
    // in for it.
    ShareSheet* sheet = services_->shareSheet ? services_->shareSheet : &ShareSheet::instance();
    auto sharing = sheet->shareFile(bytes, workbook ? kXlsxMime : kXmlMime, ledger_exports::shareSubject(in));
    const std::optional<QString> refusal = co_await std::move(sharing);
    // A returned text is the reason the share did not go through and is shown as it is; no text
    // means no notice.
    if (refusal && ScreenState::stillShown(self)) me->notify(*refusal);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && ScreenState::stillShown(self)) me->notify(UserMessages::friendly(failure, QStringLiteral("share this")));
}

QCoro::Task<void> LedgerDetailScreenState::saveFlow(bool workbook) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  std::exception_ptr failure;
  try {
    const LedgerExportInput in = exportInput();
    QByteArray bytes = workbook ? services_->buildWorkbook(in) : ledger_exports::buildXml(in).toUtf8();
    const QString name = workbook ? ledger_exports::workbookFileName(in) : ledger_exports::xmlFileName(in);
    // For a ledger named "Cash" the title reads "Save Cash as Excel" or "Save Cash as XML".
    auto saving = services_->saveBytes(std::move(bytes), name,
                                      QStringLiteral("Save ") + in.ledgerName + (workbook ? QStringLiteral(" as Excel") : QStringLiteral(" as XML")));
    const std::optional<QString> path = co_await std::move(saving);
    // No path means nothing to announce, so the flow ends silently.
    if (path && ScreenState::stillShown(self)) me->notify(QStringLiteral("Saved to ") + *path);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && ScreenState::stillShown(self)) me->notify(UserMessages::friendly(failure, QStringLiteral("save this")));
}
