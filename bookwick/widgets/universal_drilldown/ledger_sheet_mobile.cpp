/*
 * Turns one ledger statement into what the phone sheet shows: the headline and figures, a list of
 * voucher entries, and a story of how the balance moved. Signed balances run through it with
 * credit positive and debit negative, and each family of ledger picks its own words for the two
 * sides. A new statement, mode or month goes through one path: the order of row positions is found
 * or built, the list model is given it, and then changed() is sent. The story is built separately,
 * when it is opened, from all the entries of the statement.
 */
#include "widgets/universal_drilldown/ledger_sheet_mobile.h"

#include "kits/report/onb_fmt.h"
#include "widgets/universal_drilldown/ledger_sheet_periods.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

using namespace Qt::StringLiterals;
using LS = LedgerSheetMobileState;

namespace {

// Anything under half of 0.01 counts as nothing, so rounding dust such as 0.004 gets no side. NaN
// and infinity count as zero too, which keeps them from choosing a debit or credit word.
bool isZero(double x) { return !std::isfinite(x) || std::fabs(x) < 0.005; }

// Line breaks are removed, not replaced by a space: "A\nB" becomes "AB". Only the ends are
// trimmed, so spaces inside the name stay.
QString ledgerSheetClean(QString s) {
  s.remove(u'\r');
  s.remove(u'\n');
  return s.trimmed();
}

// Rows of another kind are balance lines, not vouchers; counting them would add the opening or
// closing balance to the lists and groups.
bool isEntry(const UniversalLedgerRow& r) { return r.kind == UniversalBalanceRowKind::none; }

// The size is tested, not the sign, so a negative debit is still a debit row. A row with neither
// side falls to credit.
bool isDebitRow(const UniversalLedgerRow& r) { return std::fabs(r.debit) > 0.005; }

QString kindWordOf(const UniversalLedgerRow& r) { return r.voucherKind.isEmpty() ? r.voucherType : r.voucherKind; }

QString entriesWord(int n) { return QString::number(n) + (n == 1 ? u" entry"_s : u" entries"_s); }

// Gives callers a reference that stays valid while no statement is set, so the getters need no
// null check of their own.
const UniversalLedgerStatement& emptyStatement() {
  static const UniversalLedgerStatement s;
  return s;
}

LedgerSheetStoryRow storyRowView(const LedgerStoryRow& r) {
  return {r.name, r.caption, r.value, r.monthKey, r.voucherGuid.has_value(), r.voucherGuid.value_or(QString())};
}

QVariantMap storyRowMap(const LedgerStoryRow& r) {
  return {{u"name"_s, r.name},
          {u"caption"_s, r.caption},
          {u"value"_s, r.value},
          {u"monthKey"_s, r.monthKey},
          {u"opens"_s, r.voucherGuid.has_value()},
          {u"guid"_s, r.voucherGuid.value_or(QString())}};
}

QVariantList storyRowMaps(const QList<LedgerStoryRow>& rows) {
  QVariantList out;
  for (const LedgerStoryRow& r : rows) out.append(storyRowMap(r));
  return out;
}

}  // namespace

// ---- Entries model -------------------------------------------------------------------------------------

namespace {
// These values are matched by roleNames() and by the switch in data(); a new role has to be added
// in all three places.
enum EntryRole { rowKeyRole = Qt::UserRole, guidRole, dayRole, dayRestRole, particularsRole, ledgerNameRole, titleRole,
                 amountRole, sideRole };
}

QHash<int, QByteArray> LedgerSheetEntries::roleNames() const {
  return {{rowKeyRole, "rowKey"}, {guidRole, "guid"},   {dayRole, "day"},       {dayRestRole, "dayRest"},
          {particularsRole, "particulars"}, {ledgerNameRole, "ledgerName"}, {titleRole, "title"},
          {amountRole, "amount"}, {sideRole, "side"}};
}

// Maps a row on screen to a position in the statement, then makes its texts afresh. A row outside
// the shown count, or a model without a statement, gives an empty entry.
LedgerSheetEntry LedgerSheetEntries::at(int row) const {
  if (!statement_ || row < 0 || row >= shown_) return {};
  const int position = order_[std::size_t(row)];
  return LS::entryOf(statement_->rows[position], position);
}

std::vector<LedgerSheetEntry> LedgerSheetEntries::rows() const {
  std::vector<LedgerSheetEntry> out;
  for (int i = 0; i < shown_; ++i) out.push_back(at(i));
  return out;
}

// The whole entry is made for each role asked, so a row with nine roles read formats its texts
// nine times. Nothing is cached, which leaves nothing to go stale after reset().
QVariant LedgerSheetEntries::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_) return {};
  const LedgerSheetEntry e = at(index.row());
  switch (role) {
    case rowKeyRole: return e.key;
    case guidRole: return e.guid;
    case dayRole: return e.day;
    case dayRestRole: return e.dayRest;
    case particularsRole: return e.particulars;
    case ledgerNameRole: return e.ledgerName;
    case titleRole: return e.title;
    case amountRole: return e.amount;
    case sideRole: return e.side;
    default: return {};
  }
}

// Swaps the statement and order while telling the view only of the difference in count, instead of
// a full model reset. With 5 rows shown and 8 to come, rows 0 to 4 are reported as changed and 5
// to 7 as inserted.
void LedgerSheetEntries::reset(std::shared_ptr<const UniversalLedgerStatement> statement, std::vector<int> order,
                               int shown) {
  // Read before the list is moved away below. The clamp lets a caller ask for 5 of 3 entries and
  // get 3; without a statement nothing is shown.
  const int next = statement ? std::clamp(shown, 0, int(order.size())) : 0;
  const int before = shown_;
  changingCount([&] {
    // Rows past the new count go first, while the old rows are still there to be read.
    if (next < before) {
      beginRemoveRows({}, next, before - 1);
      shown_ = next;
      endRemoveRows();
    }
    statement_ = std::move(statement);
    order_ = std::move(order);
    // The kept rows now stand for other entries, so all their roles must be read again. This comes
    // after the swap because a view may read the new data during the signal.
    if (const int kept = std::min(before, next); kept > 0) Q_EMIT dataChanged(index(0), index(kept - 1));
    if (next > before) {
      beginInsertRows({}, before, next - 1);
      shown_ = next;
      endInsertRows();
    }
  });
}

// Shows more of the order the model already holds. It only ever adds rows at the end; a smaller or
// equal count is ignored, and a changed order needs reset() instead.
void LedgerSheetEntries::grow(int shown) {
  const int next = std::clamp(shown, 0, int(order_.size()));
  if (next <= shown_) return;
  changingCount([&] {
    beginInsertRows({}, shown_, next - 1);
    shown_ = next;
    endInsertRows();
  });
}

LS::LedgerSheetMobileState(QObject* parent)
    : QObject(parent),
      model_(this),
      segments_(new KeyedListModel<LedgerPeriodSegment>(
          {{"label", &LedgerPeriodSegment::label}, {"selected", &LedgerPeriodSegment::selected}},
          [](const LedgerPeriodSegment& g) { return g.label; }, this)) {
  // The segments follow the period, which every change of the sheet tells of.
  const auto follow = [this] {
    const QList<LedgerPeriodSegment> shown = segments();
    segments_->setRows({shown.begin(), shown.end()});
  };
  connect(this, &LS::changed, this, follow);
  // Fills the segments once now, so the list is not empty before the first changed().
  follow();
  // Last of the signal's receivers: a view told of a group reads lists already made.
  groups_.follow(this, &LS::changed);
}

const UniversalLedgerStatement& LS::statement() const { return statement_ ? *statement_ : emptyStatement(); }

void LS::setSheet(std::shared_ptr<const UniversalLedgerStatement> statement, bool recentOnly, bool movementLedger,
                 std::optional<QString> periodLabel) {
  // Compared by pointer and before the members are overwritten below; after the move both sides
  // would be the same.
  const bool fresh = statement != statement_ || recentOnly != recentOnly_;
  const bool reorder = fresh || !statement_;
  // The kept orders hold positions in the old statement's rows and would point at wrong or absent
  // rows in the new one. This also leaves order_ without its target, which is mended because a
  // changed statement always leads to rebuildOrder() below.
  if (statement != statement_) orders_.clear();
  statement_ = std::move(statement);
  recentOnly_ = recentOnly;
  movementLedger_ = movementLedger;
  periodLabel_ = std::move(periodLabel);
  // Only a new statement or mode puts the sheet back to five rows and no month. A call that
  // changes just the period label keeps what the user had chosen.
  if (fresh) {
    visibleCount_ = 5;
    monthFilter_.reset();
  }
  if (reorder) rebuildOrder();
  refreshRows(true);
  Q_EMIT changed();
}

// ---- Words and figures -----------------------------------------------------------------------------------

LedgerFamily LS::family() const {
  const UniversalLedgerStatement& s = statement();
  return LedgerFamilyWords::resolve(s.groupKinds, s.groupPath, s.isOwnBranch);
}

bool LS::isRevenue(LedgerFamily f) {
  return f == LedgerFamily::sales || f == LedgerFamily::purchase || f == LedgerFamily::expense || f == LedgerFamily::income;
}

// Revenue ledgers are measured by the period's movement, others by the closing balance. Credits of
// 900 and debits of 100 on a sales ledger give +800, whatever it closed at.
double LS::figure() const {
  const UniversalLedgerStatement& s = statement();
  return revenue() ? s.totalCredit - s.totalDebit : s.closing;
}

// The first word of each pair is for a debit (negative) balance, the second for the rest. A debtor
// at -500 reads "Owes you", at +500 "Advance from them"; a bank at +500 reads "Overdrawn".
QString LS::balanceWord(LedgerFamily f, double x, bool movementLedger) {
  if (movementLedger && f == LedgerFamily::sales) return u"Net movement"_s;
  const bool debit = x < 0 && !isZero(x);
  auto pick = [debit](const char16_t* dr, const char16_t* cr) { return QString::fromUtf16(debit ? dr : cr); };
  switch (f) {
    case LedgerFamily::debtors: return pick(u"Owes you", u"Advance from them");
    case LedgerFamily::creditors: return pick(u"Advance with supplier", u"You owe");
    case LedgerFamily::bank: return pick(u"In the bank", u"Overdrawn");
    case LedgerFamily::bankOd: return pick(u"In credit", u"Drawn");
    case LedgerFamily::cash: return pick(u"In hand", u"Negative cash");
    case LedgerFamily::taxes: return pick(u"Credit available", u"Payable");
    case LedgerFamily::sales: return pick(u"Returns over sales", u"Sold");
    case LedgerFamily::purchase: return pick(u"Bought", u"Returns over purchases");
    case LedgerFamily::expense: return pick(u"Spent", u"Recovered");
    case LedgerFamily::income: return pick(u"Paid back", u"Earned");
    case LedgerFamily::loansAdvances: return pick(u"Given", u"Received back over");
    case LedgerFamily::assets: return pick(u"Held", u"Sold over cost");
    case LedgerFamily::loans: return pick(u"Repaid over", u"Owed to lender");
    case LedgerFamily::capital: return pick(u"Drawn", u"Owner's money");
    case LedgerFamily::branch: return pick(u"Branch owes you", u"You owe the branch");
    case LedgerFamily::other: break;
  }
  return u"Balance"_s;
}

QString LS::headline() const {
  const LedgerFamily f = family();
  const double x = figure();
  if (movementLedger_ && f == LedgerFamily::sales) return u"Net movement"_s;
  // Comes before the pooled test, so a party with a balance left is named by its side, and the
  // pooled sentence can reach these two families only when the balance is zero.
  if ((f == LedgerFamily::debtors || f == LedgerFamily::creditors) && !isZero(x))
    return x < 0 ? u"Receivable"_s : u"Payable"_s;
  const UniversalLedgerStatement& s = statement();
  const std::int64_t entries = std::count_if(s.rows.begin(), s.rows.end(), isEntry);
  if (LedgerFamilyWords::isPooled(f, entries, s.totalDebit, s.totalCredit))
    return u"Billed · nothing received on this ledger"_s;
  return balanceWordFor(x);
}

// The sign is told by the suffix alone: -1250 gives the text of 1250 followed by " Dr". Zero has
// no side and so no suffix.
QString LS::sideMoney(double x) {
  if (isZero(x)) return OnbFmt::money(0.0);
  return OnbFmt::money(std::fabs(x)) + (x > 0 ? u" Cr"_s : u" Dr"_s);
}

QString LS::kindAndNumber(const UniversalLedgerRow& row) {
  const QString kind = kindWordOf(row);
  return row.voucherNumber.isEmpty() ? kind : kind + u' ' + row.voucherNumber;
}

// Cuts a yyyymmdd date to the month key used by the filter and the story's months: "20240415"
// gives "202404". A shorter text is its own key.
QString LS::monthOf(const QString& date) { return date.size() < 6 ? date : date.left(6); }

// Returns positions in s.rows, oldest first, or newest first in Recent mode. The count limits
// Recent mode only; elsewhere every match is returned.
std::vector<int> LS::entriesShown(const UniversalLedgerStatement& s, bool recentOnly,
                                 const std::optional<QString>& monthFilter, int visibleCount) {
  std::vector<int> out;
  out.reserve(std::size_t(s.rows.size()));
  for (int i = 0; i < int(s.rows.size()); ++i)
    if (isEntry(s.rows[i]) && (!monthFilter || monthOf(s.rows[i].date) == *monthFilter)) out.push_back(i);
  // Equal dates keep the statement's order in both directions. The service gives its lines in date order,
  // so the common case is a check and, for Recent, a walk of the runs of one date from the end.
  const auto before = [&](int a, int b) { return s.rows[a].date < s.rows[b].date; };
  // Dates compare as text, which is date order for yyyymmdd. The sort has to be stable or entries
  // of one day could change places.
  if (!std::is_sorted(out.begin(), out.end(), before)) std::stable_sort(out.begin(), out.end(), before);
  if (recentOnly) {
    std::vector<int> latest;
    latest.reserve(out.size());
    // Takes whole runs of one date from the end. For dates 1, 1, 2, 3, 3 at positions 0 to 4 the
    // result is 3, 4, 2, 0, 1. Plainly reversing the list would turn each day's entries round as
    // well.
    for (std::size_t end = out.size(); end > 0;) {
      std::size_t start = end - 1;
      while (start > 0 && s.rows[out[start - 1]].date == s.rows[out[end - 1]].date) --start;
      latest.insert(latest.end(), out.begin() + std::ptrdiff_t(start), out.begin() + std::ptrdiff_t(end));
      end = start;
      // Stops only between runs, so the last day may overshoot the count; the resize below cuts
      // it. With a count of 1 the run 3, 4 is taken and 3 is kept.
      if (int(latest.size()) >= visibleCount) break;
    }
    out = std::move(latest);
    if (int(out.size()) > visibleCount) out.resize(std::size_t(std::max(0, visibleCount)));
  }
  return out;
}

LedgerSheetEntry LS::entryOf(const UniversalLedgerRow& row, int position) {
  LedgerSheetEntry e;
  // The position in the statement, not in the list shown, so an entry keeps its key when a month
  // filter or the mode moves it.
  e.key = QString::number(position);
  e.guid = row.voucherGuid.value_or(QString());
  const QStringList words = ledgerSheetDayMonth(row.date).split(u' ', Qt::SkipEmptyParts);
  e.day = words.value(0);
  e.dayRest = words.size() > 1 ? words.mid(1).join(u' ') : QString();
  // The name as the statement has it, kept beside the one-line form made next, since cleaning may
  // change a name that has line breaks in it.
  e.ledgerName = row.particulars;
  e.particulars = ledgerSheetClean(row.particulars);
  e.title = kindAndNumber(row);
  const bool debit = isDebitRow(row);
  e.amount = OnbFmt::money(std::fabs(debit ? row.debit : row.credit));
  e.side = debit ? u"Debit"_s : u"Credit"_s;
  return e;
}

QString LS::companyName() const { return statement().companyName; }
QString LS::ledgerTitle() const { return ledgerSheetClean(statement().ledgerName); }
QString LS::groupLabel() const { return statement().groupPath.isEmpty() ? QString() : statement().groupPath.last(); }

QString LS::periodText() const {
  const UniversalLedgerStatement& s = statement();
  return ledgerSheetLongDate(s.period.fromYmd) + u" – "_s + ledgerSheetLongDate(s.period.toYmd);
}

QString LS::bigFigure() const { return OnbFmt::compact(std::fabs(figure())); }
QString LS::exact() const { return OnbFmt::money(std::fabs(figure())); }

// The two leading spaces set the side apart from the amount when the texts are joined; zero gives
// an empty text.
QString LS::exactSide() const {
  const double x = figure();
  if (isZero(x)) return {};
  return x > 0 ? u"  Credit"_s : u"  Debit"_s;
}

QString LS::monthChip() const { return monthFilter_ ? ledgerSheetMonthName(*monthFilter_) + u" ×"_s : QString(); }

// Recent mode wins over any label. Outside it a missing label means chosen dates, and a label
// other than the two known ones leaves no segment selected.
QList<LedgerPeriodSegment> LS::segments() const {
  const bool recent = recentOnly_;
  const QString label = periodLabel_.value_or(QString());
  const std::pair<QString, bool> all[] = {{u"Recent"_s, recent},
                                          {u"This year"_s, !recent && label == u"This year"_s},
                                          {u"Last year"_s, !recent && label == u"Last year"_s},
                                          {u"Choose dates"_s, !recent && !periodLabel_}};
  QList<LedgerPeriodSegment> out;
  for (const auto& [word, selected] : all) out.append({word, selected});
  return out;
}

QString LS::booksSynced() const {
  const QDateTime at = statement().dataAsOn;
  // Turned to local time before the date is taken: a stamp of 20:00 UTC is already the next day at
  // +05:30. An invalid time gives an empty date.
  const QString ymd = at.isValid() ? at.toLocalTime().date().toString(u"yyyyMMdd"_s) : QString();
  return u"Books synced "_s + ledgerSheetLongDate(ymd);
}

QString LS::openingText() const { return sideMoney(statement().opening); }
QString LS::totalDebitText() const { return OnbFmt::money(std::fabs(statement().totalDebit)); }
QString LS::totalCreditText() const { return OnbFmt::money(std::fabs(statement().totalCredit)); }
QString LS::closingText() const { return revenue() ? OnbFmt::money(std::fabs(figure())) : sideMoney(statement().closing); }

const std::vector<int> LS::kNoOrder;

// Points order_ at the list for the current mode and month, reusing one made before. order_ points
// into orders_, so whatever clears or adds to orders_ must set it again before it is read.
void LS::rebuildOrder() {
  for (const Order& o : orders_)
    if (o.recent == recentOnly_ && o.month == monthFilter_) {
      order_ = &o.positions;
      return;
    }
  // The whole sorted list once; Recent mode's count only cuts it. A few orders are kept (modes, months).
  if (orders_.size() >= 8) {
    // Drops all eight at once, including the one order_ points at; it is set again at the end of
    // this method and not read before that.
    orders_.clear();
  }
  orders_.push_back({recentOnly_, monthFilter_,
                     entriesShown(statement(), recentOnly_, monthFilter_, std::numeric_limits<int>::max())});
  order_ = &orders_.back().positions;
}

// With reset the model gets a fresh copy of the order. Without it the model only lengthens the
// copy it has, which is right only while mode, month and statement are unchanged.
void LS::refreshRows(bool reset) {
  const int shown = recentOnly_ ? visibleCount_ : int(order_->size());
  if (reset)
    model_.reset(statement_, *order_, shown);
  else
    model_.grow(shown);
}

// ---- Story ---------------------------------------------------------------------------------------------

QString LS::storyTitleOf(LedgerFamily f) {
  switch (f) {
    case LedgerFamily::sales: return u"Sold to"_s;
    case LedgerFamily::purchase: return u"Bought from"_s;
    case LedgerFamily::expense: return u"Paid to"_s;
    case LedgerFamily::income: return u"Received from"_s;
    default: break;
  }
  return u"How it moved"_s;
}

// The label is also the key by which buildStory() groups entries. Pairs with the same word on both
// sides, such as a debtor's "Credit notes", therefore join debits and credits in one group.
QString LS::movedLabel(LedgerFamily f, const QString& kindWord, bool isDebit) {
  struct Words {
    LedgerFamily family;
    const char16_t* kind;
    const char16_t* debit;
    const char16_t* credit;
  };
  static const Words kWords[] = {
      {LedgerFamily::debtors, u"sales", u"Bills raised", u"Sales returns"},
      {LedgerFamily::debtors, u"receipt", u"Money paid back", u"Money received"},
      {LedgerFamily::debtors, u"credit note", u"Credit notes", u"Credit notes"},
      {LedgerFamily::debtors, u"debit note", u"Debit notes", u"Debit notes"},
      {LedgerFamily::creditors, u"purchase", u"Purchase returns", u"Purchase bills"},
      {LedgerFamily::creditors, u"payment", u"Payments made", u"Payments reversed"},
      {LedgerFamily::creditors, u"receipt", u"Money they sent you", u"Money they sent you"},
      {LedgerFamily::creditors, u"sales", u"Goods you sold them", u"Goods you sold them"},
      {LedgerFamily::creditors, u"debit note", u"Debit notes", u"Debit notes"},
      {LedgerFamily::creditors, u"credit note", u"Credit notes", u"Credit notes"},
  };
  // The table is in lower case, so "Receipt" and "receipt" both match. A kind not in it keeps its
  // own spelling in the text made below.
  const QString kind = kindWord.toLower();
  for (const Words& w : kWords)
    if (w.family == f && kind == QStringView(w.kind)) return QString::fromUtf16(isDebit ? w.debit : w.credit);
  return kindWord + u" · "_s + LedgerFamilyWords::rowWordFor(f, kindWord, isDebit).toLower();
}

// The debit word comes first, the credit word second; the month heading and the largest entries
// rely on that order.
std::pair<QString, QString> LS::sideWords(LedgerFamily f) {
  switch (f) {
    case LedgerFamily::debtors: return {u"Billed"_s, u"Received"_s};
    case LedgerFamily::creditors: return {u"Paid"_s, u"Bought"_s};
    case LedgerFamily::bank:
    case LedgerFamily::bankOd:
    case LedgerFamily::cash: return {u"In"_s, u"Out"_s};
    case LedgerFamily::taxes: return {u"Paid"_s, u"Charged"_s};
    case LedgerFamily::sales: return {u"Returned"_s, u"Sold"_s};
    case LedgerFamily::purchase: return {u"Bought"_s, u"Returned"_s};
    case LedgerFamily::expense: return {u"Spent"_s, u"Recovered"_s};
    case LedgerFamily::income: return {u"Paid back"_s, u"Earned"_s};
    case LedgerFamily::loansAdvances: return {u"Given"_s, u"Returned"_s};
    case LedgerFamily::assets: return {u"Bought"_s, u"Sold"_s};
    case LedgerFamily::loans: return {u"Repaid"_s, u"Taken"_s};
    case LedgerFamily::capital: return {u"Drawn"_s, u"Put in"_s};
    case LedgerFamily::branch:
    case LedgerFamily::other: break;
  }
  return {u"Debit"_s, u"Credit"_s};
}

QString LS::monthRowName(const QString& key) {
  // A key too short to hold a year (an empty or clipped date) is named by itself.
  if (key.size() < 4) return key;
  if (key.size() >= 6) {
    bool ok = false;
    const int month = key.mid(4, 2).toInt(&ok);
    // toInt() also takes a sign or a space, so "2024+4" would pass as April without this check.
    // "202404" gives "April 2024", while "202413" falls through to "202413 2024".
    const bool digits = key.at(4).isDigit() && key.at(5).isDigit();
    if (ok && digits && month >= 1 && month <= 12) {
      static const char16_t* kMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                          u"July",    u"August",   u"September", u"October", u"November", u"December"};
      return QString::fromUtf16(kMonths[month - 1]) + u' ' + key.left(4);
    }
  }
  return key + u' ' + key.left(4);
}

// Works on every voucher line of the statement, whatever month or count the list shows. One pass
// fills both the groups and the months; the largest entries are picked afterwards.
LedgerStory LS::buildStory() const {
  const UniversalLedgerStatement& s = statement();
  const LedgerFamily f = family();
  const bool debitNature = LedgerFamilyWords::debitNature(f);
  std::vector<const UniversalLedgerRow*> entries;
  for (const UniversalLedgerRow& r : s.rows)
    if (isEntry(r)) entries.push_back(&r);

  struct Group {
    QString label;
    double amt = 0, dr = 0, cr = 0;
    int n = 0;
  };
  QList<Group> groups;
  // Holds an index, not a pointer, because appending to the list may move the groups already in
  // it.
  QHash<QString, qsizetype> groupAt;
  struct Month {
    double dr = 0, cr = 0;
    int n = 0;
  };
  std::map<QString, Month> months;
  for (const UniversalLedgerRow* r : entries) {
    const bool debit = isDebitRow(*r);
    const QString label = movedLabel(f, kindWordOf(*r), debit);
    auto it = groupAt.constFind(label);
    if (it == groupAt.cend()) {
      it = groupAt.insert(label, groups.size());
      groups.append({label});
    }
    Group& g = groups[*it];
    // Adds the amount on each row's own side, so it is the group's volume. The two sides are also
    // summed apart, to choose the sign later.
    g.amt += debit ? r->debit : r->credit;
    g.dr += r->debit;
    g.cr += r->credit;
    g.n += 1;
    Month& m = months[monthOf(r->date)];
    m.dr += r->debit;
    m.cr += r->credit;
    m.n += 1;
  }
  // Largest volume first; groups of equal volume stay in the order they were first met.
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.amt > b.amt; });

  LedgerStory story;
  story.title = storyTitleOf(f);
  story.period = ledgerSheetLongDate(s.period.fromYmd) + u" to "_s + ledgerSheetLongDate(s.period.toYmd);
  // Revenue ledgers are told by their movement in the period, so they have no opening row.
  if (!isRevenue(f))
    story.opening = LedgerStoryRow{balanceWordFor(s.opening) + u" on "_s + ledgerSheetDayMonth(s.period.fromYmd), {},
                                   ledgerSheetMoney(s.opening)};
  for (const Group& g : groups) {
    // Plus means the group pushed the balance the way this family normally stands. For a debit
    // family, debits of 500 give "+" and credits of 300 give a minus; for a credit family it is
    // the other way round.
    const QString sign = debitNature == (g.dr >= g.cr) ? u"+"_s : QString(QChar(0x2212));
    story.groups.append({g.label, entriesWord(g.n), sign + u' ' + ledgerSheetMoney(g.amt)});
  }
  const QString closingWord = balanceWordFor(s.closing);
  story.total = {isRevenue(f) ? closingWord + u" in the period"_s
                              : closingWord + u" on "_s + ledgerSheetDayMonth(s.period.toYmd),
                 {}, ledgerSheetMoney(figure())};
  const auto [debitWord, creditWord] = sideWords(f);
  story.monthsHeading = u"Months · "_s + debitWord.toLower() + u" · "_s + creditWord.toLower();
  // The map sorts its yyyymm keys as text, so walking it backwards gives the newest month first.
  // The key goes along as the row's last field, in the form chooseMonth() takes.
  for (auto it = months.crbegin(); it != months.crend(); ++it)
    story.months.append({monthRowName(it->first), entriesWord(it->second.n),
                         ledgerSheetMoney(it->second.dr) + u" · "_s + ledgerSheetMoney(it->second.cr), it->first});

  // The ten largest only: a partial sort, the rest never ordered.
  std::vector<const UniversalLedgerRow*> big = entries;
  // Capped by the number of entries, since the partial sort may not be given an end past the list.
  const std::size_t top = std::min<std::size_t>(10, big.size());
  std::partial_sort(big.begin(), big.begin() + top, big.end(), [](const UniversalLedgerRow* a, const UniversalLedgerRow* b) {
    return a->debit + a->credit > b->debit + b->credit;
  });
  for (std::size_t i = 0; i < top; ++i) {
    const UniversalLedgerRow& r = *big[i];
    const QString title = kindAndNumber(r);
    const QString particulars = ledgerSheetClean(r.particulars);
    story.biggest.append({particulars.isEmpty() ? title : particulars,
                          ledgerSheetDayMonth(r.date) + u" · "_s + title,
                          (isDebitRow(r) ? debitWord : creditWord) + u' ' + ledgerSheetMoney(r.debit + r.credit), {},
                          r.voucherGuid.value_or(QString())});
  }
  return story;
}

// Flattens the story for the view. Before the first openStory() there is none, and an empty view
// is returned.
LedgerSheetStory LS::storyView() const {
  if (!story_) return {};
  const LedgerStory& s = *story_;
  return {s.title,
          s.period,
          s.opening.has_value(),
          s.opening ? storyRowView(*s.opening) : LedgerSheetStoryRow{},
          storyRowMaps(s.groups),
          storyRowView(s.total),
          s.monthsHeading,
          storyRowMaps(s.months),
          storyRowMaps(s.biggest)};
}

// ---- Controls ------------------------------------------------------------------------------------------

void LS::openVoucher(const QString& guid) {
  // Each control does nothing when its callback was not given.
  if (onOpenVoucher_) onOpenVoucher_(guid);
}
void LS::openLedger(const QString& name) {
  if (onOpenLedgerByName_) onOpenLedgerByName_(name);
}
void LS::recent() {
  if (onRecent_) onRecent_();
}
void LS::thisYear() {
  if (onThisYear_) onThisYear_();
}
void LS::lastYear() {
  if (onLastYear_) onLastYear_();
}
void LS::chooseDates() {
  if (onChangePeriod_) onChangePeriod_();
}
void LS::share() {
  if (onShare_) onShare_();
}

// Five more rows of the same order, so the model grows at the end and the rows already on screen
// are not reported as changed.
void LS::loadMore() {
  if (!canLoadMore()) return;
  visibleCount_ += 5;
  refreshRows(false);
  Q_EMIT changed();
}

// Returns early without a filter, so no signal is sent for nothing. Unlike chooseMonth() it leaves
// the visible count as it is.
void LS::clearMonth() {
  if (!monthFilter_) return;
  monthFilter_.reset();
  rebuildOrder();
  refreshRows(true);
  Q_EMIT changed();
}

// The key must have the form monthOf() gives, such as "202404"; one that no entry has shows an
// empty list. Recent mode starts again at five rows.
void LS::chooseMonth(const QString& key) {
  monthFilter_ = key;
  visibleCount_ = 5;
  rebuildOrder();
  refreshRows(true);
  Q_EMIT changed();
}

void LS::openStory(int section) {
  if (section < 0 || section > 2) return;
  story_ = buildStory();
  // Sent before storyOpened(), so whoever opens the story on that signal finds the new one in
  // place.
  Q_EMIT storyChanged();
  Q_EMIT storyOpened(section);
}
