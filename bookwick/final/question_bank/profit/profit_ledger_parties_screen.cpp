/*
 * Turns the replies of ProfitDrillApi into rows for two list pages, a ledger's parties and then
 * one party's periods, months and vouchers. Both pages follow the same path: open() stores the
 * inputs and calls retry(), fetch() reads through the route held in in_, and acceptReply() or
 * failureText() refills the model and emits frameChanged. The pages share no memory. The first
 * hands the second a property map with the inputs, a copy of the party's Json and the reply's
 * source_fingerprint, and the second opens itself again with a period and month key to show a
 * single month.
 */
#include "final/question_bank/profit/profit_ledger_parties_screen.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "final/question_bank/question_api/profit_drill_api.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"

#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

using json::member;

namespace profit_drill {

// Works on the text, never on a double, so two amounts are equal only when each digit of value
// agrees. "00120.50" and "+120.5" both give "120.5", "5" gives "5." with the point kept, and
// "-0.00" gives "0." because a zero drops its sign. Spaces, digit grouping, exponents and an empty
// text do not match the pattern and throw.
QString decimalKey(const QString& text) {
  static const QRegularExpression shape(QStringLiteral("^([+-]?)([0-9]+)(?:\\.([0-9]+))?$"));
  const QRegularExpressionMatch m = shape.match(text);
  if (!m.hasMatch()) throw FormatError(QStringLiteral("Invalid profit amount"));
  // One digit is left standing when leading zeros go, so "000" becomes "0" and the zero test below
  // can compare with that single form.
  QString whole = m.captured(2);
  while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
  QString fraction = m.captured(3);
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  const bool zero = whole == QLatin1String("0") && fraction.isEmpty();
  const QString sign = m.captured(1) == QLatin1String("-") && !zero ? QStringLiteral("-") : QString();
  return sign + whole + QLatin1Char('.') + fraction;
}

QString compact(const Json& value) {
  bool ok = false;
  const double v = json::valueText(value).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v) || value.is_null()) return OnbFmt::compact(std::nullopt);
  const double a = std::fabs(v);
  const QString out = a < 1000 ? OnbFmt::money(a) : OnbFmt::compact(a);
  return v < 0 ? QStringLiteral("\u2212") + out : out;
}

// The unit moves from the figure to the caption: "₹1.25 L" gives "Main period · ₹ L" and "1.25". A
// text without a unit, such as "₹250.00", gives "Main period · ₹" and "250.00", and the "—" for no
// number passes through as the figure.
std::pair<QString, QString> totalsCaption(const QString& shortText) {
  static const QRegularExpression unitAtEnd(QStringLiteral(" (Cr|L|K)$"));
  const QRegularExpressionMatch m = unitAtEnd.match(shortText);
  QString figure = shortText;
  if (m.hasMatch()) figure.chop(m.capturedLength(0));
  figure.remove(QStringLiteral("₹"));
  return {QStringLiteral("Main period · ₹") + (m.hasMatch() ? QLatin1Char(' ') + m.captured(1) : QString()), figure.trimmed()};
}

QString voucherCount(qint64 count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" voucher") : QStringLiteral(" vouchers"));
}

// The values fill Inputs by position, so this list must keep the order in which the struct
// declares its fields. A key that the map lacks becomes an empty text, which is how comparison()
// learns that there is no earlier period.
Inputs read(const QVariantMap& p) {
  const auto text = [&p](const char* key) { return p.value(QString::fromLatin1(key)).toString(); };
  return {text("companyGuid"),   text("companyName"),   text("ledgerGuid"), text("ledgerName"),
          text("fromYmd"),       text("toYmd"),         text("previousFromYmd"), text("previousToYmd"),
          text("expected"),      text("expectedPrevious"), profit_inputs::routeOf(p.value(QStringLiteral("call")))};
}

// The inverse of read(): what it writes, read() takes back to equal inputs, so each level of the
// drill passes on the same scope and the same route.
QVariantMap properties(const Inputs& in) {
  QVariantMap p{{QStringLiteral("companyGuid"), in.companyGuid}, {QStringLiteral("companyName"), in.companyName},
                {QStringLiteral("ledgerGuid"), in.ledgerGuid},   {QStringLiteral("ledgerName"), in.ledgerName},
                {QStringLiteral("fromYmd"), in.fromYmd},         {QStringLiteral("toYmd"), in.toYmd},
                {QStringLiteral("expected"), in.expected}};
  // The two earlier dates travel together or not at all, decided by previousFromYmd alone as in
  // comparison().
  if (in.comparison()) {
    p.insert(QStringLiteral("previousFromYmd"), in.previousFromYmd);
    p.insert(QStringLiteral("previousToYmd"), in.previousToYmd);
  }
  if (!in.expectedPrevious.isEmpty()) p.insert(QStringLiteral("expectedPrevious"), in.expectedPrevious);
  if (in.route) p.insert(QStringLiteral("call"), QVariant::fromValue(in.route));
  return p;
}

QStringList scope(const Inputs& in) {
  QStringList lines{OnbLedgerName::displayCase(in.companyName), OnbFmt::date(in.fromYmd) + QStringLiteral(" – ") + OnbFmt::date(in.toYmd)};
  if (in.comparison())
    lines << QStringLiteral("Compared with ") + OnbFmt::date(in.previousFromYmd) + QStringLiteral(" – ") + OnbFmt::date(in.previousToYmd);
  return lines;
}

}  // namespace profit_drill

namespace {

// The ledger total is not the amount the opening answer showed: the books moved on since.
struct EntriesChangedError : std::exception {
  const char* what() const noexcept override { return "profit entries changed"; }
};

// Covers the ledger and its dates only. The party key, fingerprint and voucher guid stay at their
// defaults here, and the voucher page fills them in its own read().
ProfitDrillApi::Scope scopeOf(const profit_drill::Inputs& in) {
  ProfitDrillApi::Scope s;
  s.companyGuid = in.companyGuid;
  s.fromDate = in.fromYmd;
  s.toDate = in.toYmd;
  s.ledgerGuid = in.ledgerGuid;
  s.previousFrom = in.previousFromYmd;
  s.previousTo = in.previousToYmd;
  return s;
}

const QString kFailure =
    QStringLiteral("Supporting entries could not be shown. Return to the profit answer and refresh if the book changed.");
const QString kVoucherFailed =
    QStringLiteral("These entries changed or could not be opened. Return to the profit answer and refresh.");

// Gives loops a list whatever the reply holds. Without it a plain text or number would be walked
// as a single element and an object as its values. The empty list is static, so the returned
// reference stays valid for the whole loop.
const Json& listOr(const Json& v) {
  static const Json empty = Json::array();
  return v.is_array() ? v : empty;
}

// Tries an exact integer first, then any number with its fraction cut off, and gives 0 for a value
// that is neither, so a missing count or direction reads as 0.
qint64 countOf(const Json& v) { return json::asInteger(v).value_or(qint64(json::asNumber(v).value_or(0))); }

}  // namespace

// ---- the ledger's parties -------------------------------------------------------------------------------------

ProfitLedgerPartiesScreenState::ProfitLedgerPartiesScreenState(QObject* parent)
    : ScreenState(parent),
      parties_(new KeyedListModel<ProfitPartyRow>({{"key", &ProfitPartyRow::key},
                                                   {"partyKey", &ProfitPartyRow::partyKey},
                                                   {"name", &ProfitPartyRow::name},
                                                   {"note", &ProfitPartyRow::note},
                                                   {"now", &ProfitPartyRow::now},
                                                   {"before", &ProfitPartyRow::before},
                                                   {"change", &ProfitPartyRow::change},
                                                   {"changeTone", &ProfitPartyRow::changeTone}},
                                                  [](const ProfitPartyRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[PROFIT DRILL] "));
}

// The inputs and opened_ must be set before retry(), because canFetch() answers false until
// opened_ is true. The signal before it lets the view show the scope lines and ledger name while
// the reply is still on its way.
void ProfitLedgerPartiesScreenState::open(const QVariantMap& p) {
  setShown(true);
  in_ = profit_drill::read(p);
  opened_ = true;
  emit frameChanged();
  retry();
}

QCoro::Task<Json> ProfitLedgerPartiesScreenState::fetch() {
  changed_ = false;
  // The inputs are copied because the page can be opened with others while the reply is awaited;
  // the checks below must use the amounts that belong to the scope that was asked for.
  const profit_drill::Inputs in = in_;
  const ProfitDrillApi api(in.route);
  auto job = api.load(scopeOf(in));
  Json reply = co_await std::move(job);
  // The total must equal the opener's amount exactly, with no tolerance: "1200.50" matches
  // "1200.5", while "1200.51" throws EntriesChangedError. An amount that is no plain decimal
  // throws FormatError instead, which failureText() words as the general failure.
  if (profit_drill::decimalKey(in.expected) != profit_drill::decimalKey(json::valueText(member(reply, "now"))))
    throw EntriesChangedError();
  // The earlier amount is checked only when the opener passed one, since decimalKey() would throw
  // on an empty text.
  if (!in.expectedPrevious.isEmpty() &&
      profit_drill::decimalKey(in.expectedPrevious) != profit_drill::decimalKey(json::valueText(member(reply, "before"))))
    throw EntriesChangedError();
  co_return reply;
}

namespace {

ProfitPartyRow profitPartyRowOf(const Json& p, bool compare) {
  const QString status = json::textAt(p, "identity_status");
  QString note;
  if (status == QLatin1String("unresolved")) note = QStringLiteral("Party not linked · original entries retained");
  else if (status == QLatin1String("several_not_split"))
    note = QStringLiteral("Entries naming two or more parties whose own lines do not add up exactly to this ledger, so Velmora does "
                          "not divide them. Open to see each entry.");
  // The direction is only tested for zero; the arrow and the tone come from favourable. A change
  // that is not favourable gets "▼" and tone 2 even when the amount rose, and a missing direction
  // counts as no change, with "—" and tone 0.
  const qint64 direction = countOf(member(p, "direction"));
  const bool favourable = member(p, "favourable").is_boolean() && member(p, "favourable").get<bool>();
  const QString marker = direction == 0 ? QStringLiteral("—") : favourable ? QStringLiteral("▲") : QStringLiteral("▼");
  // The bare key goes into partyKey, which openParty() compares with the reply, while the prefixed
  // one identifies the row in the model.
  const QString key = json::valueText(member(p, "party_key"));
  return {QStringLiteral("profit-party-") + key, key, json::valueText(member(p, "party")) + QStringLiteral("  ›"), note,
          profit_drill::compact(member(p, "now")),
          compare ? QStringLiteral("Before ") + profit_drill::compact(member(p, "before")) : QString(),
          compare ? marker + QLatin1Char(' ') + profit_drill::compact(member(p, "change")) + QStringLiteral(" change") : QString(),
          direction == 0 ? 0 : favourable ? 1 : 2};
}

}  // namespace

// acceptOwnedReply() moves its argument away, so a const reply has to be copied first.
bool ProfitLedgerPartiesScreenState::acceptReply(const Json& reply) {
  Json copy = reply;
  return acceptOwnedReply(copy);
}

// The reply is kept whole (a party opens from it) and its rows are worded as they join the list: a long
// list's first frame words a screenful, not every party.
bool ProfitLedgerPartiesScreenState::acceptOwnedReply(Json& owned) {
  // The reply moves into its final place before any pointer into it is taken, because
  // partyObjects_ points at elements inside reply_. After this line owned has been moved from and
  // must not be read.
  reply_ = std::move(owned);
  const Json& reply = *reply_;
  changed_ = false;
  const bool compare = in_.comparison();
  const auto [caption, figure] = profit_drill::totalsCaption(profit_drill::compact(member(reply, "now")));
  totals_ = {
      .caption = caption,
      .figure = figure,
      .before =
          compare ? QStringLiteral("Comparison period ") + profit_drill::compact(member(reply, "before")) : QString(),
      .change = compare ? QStringLiteral("Change ") + profit_drill::compact(member(reply, "change")) : QString()};
  // The count comes from the reply's party_count, not from the number of rows, as the list holds
  // only its first batch at this point.
  countLine_ = QString::number(countOf(member(reply, "party_count"))) + QStringLiteral(" parties · tap to explore");
  const Json& parties = member(reply, "parties");
  noEntries_ = parties.empty();
  // Both lists belong to the previous reply, and the old pointers no longer lead to valid parties
  // once reply_ is replaced. They are emptied together because allParties_[i] must be the wording
  // of partyObjects_[i].
  allParties_.clear();
  partyObjects_.clear();
  for (const Json& p : parties)
    if (p.is_object()) partyObjects_.push_back(&p);
  // Only the first 12 parties are worded here; showMoreParties() brings in the rest.
  parties_->setRows(rowsUpTo(kFirstRows));
  fieldInfo_.clear();
  if (member(reply, "field_info").is_object())
    for (const auto& [k, v] : member(reply, "field_info").items()) fieldInfo_ << json::valueText(v);
  emit frameChanged();
  return true;
}

// allParties_ is a cache that only grows between replies: rows already worded are reused and
// wording continues from its current size up to n, which is capped at the number of parties. It is
// mutable so that this const method can extend it. With 60 parties, a call for 12 words 12 rows, a
// later call for 52 words 40 more, and each returns a copy of the front of the cache.
std::vector<ProfitPartyRow> ProfitLedgerPartiesScreenState::rowsUpTo(size_t n) const {
  const bool compare = in_.comparison();
  n = std::min(n, partyObjects_.size());
  allParties_.reserve(partyObjects_.size());
  while (allParties_.size() < n) allParties_.push_back(profitPartyRowOf(*partyObjects_[allParties_.size()], compare));
  return std::vector<ProfitPartyRow>(allParties_.begin(), allParties_.begin() + std::ptrdiff_t(n));
}

// Finishes the wording of every party without touching the model, so wordedParties() can
// afterwards be larger than the number of rows drawn. The reference is to the cache itself, whose
// contents are replaced by the next reply or failure.
const std::vector<ProfitPartyRow>& ProfitLedgerPartiesScreenState::partyRows() const {
  while (allParties_.size() < partyObjects_.size())
    allParties_.push_back(profitPartyRowOf(*partyObjects_[allParties_.size()], in_.comparison()));
  return allParties_;
}

// Does more than choose the words: it also drops the reply and empties the list, so no rows of an
// earlier answer remain under the error. The pointers in partyObjects_ must go along with reply_,
// which owns what they point at. The exception's type decides changed_, which the view can read to
// tell moved books from a failed read.
QString ProfitLedgerPartiesScreenState::failureText(const std::exception& error) {
  changed_ = dynamic_cast<const EntriesChangedError*>(&error) != nullptr;
  reply_.reset();
  allParties_.clear();
  partyObjects_.clear();
  parties_->setRows({});
  emit frameChanged();
  return changed_ ? QStringLiteral("The entries changed since this answer. Go back and refresh the profit answer.") : kFailure;
}

// Counts from the rows in the model, not from those worded. The result tells the caller whether to
// ask again: with 60 parties the first call goes from 12 to 52 rows and returns true, the next
// reaches 60 and returns false, and further calls change nothing.
bool ProfitLedgerPartiesScreenState::showMoreParties() {
  const size_t shown = parties_->rows().size();
  if (shown >= partyObjects_.size()) return false;
  const size_t next = std::min(partyObjects_.size(), shown + kMoreRows);
  parties_->setRows(rowsUpTo(next));
  return next < partyObjects_.size();
}

// Without a reply, or with a key that no party has, nothing opens. If two parties had the same
// key, the first would be taken.
void ProfitLedgerPartiesScreenState::openParty(const QString& partyKey) {
  if (!reply_) return;
  for (const Json& p : member(*reply_, "parties"))
    if (json::valueText(member(p, "party_key")) == partyKey) {
      QVariantMap props = profit_drill::properties(in_);
      // The party is copied into shared storage, so the next page keeps it when this page reloads
      // or closes and its reply_ is gone.
      props.insert(QStringLiteral("party"), QVariant::fromValue(std::make_shared<const Json>(p)));
      // The next page sends this fingerprint back with each of its reads, tying them to the answer
      // the party was chosen from.
      props.insert(QStringLiteral("fingerprint"), json::textAt(*reply_, "source_fingerprint"));
      services_->open(ScreenIds::profitPartyVouchers, props);
      return;
    }
}

// ---- one party's vouchers ---------------------------------------------------------------------------------------

ProfitPartyVouchersScreenState::ProfitPartyVouchersScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<ProfitVoucherRow>({{"key", &ProfitVoucherRow::key},
                                                  {"kind", &ProfitVoucherRow::kind},
                                                  {"title", &ProfitVoucherRow::title},
                                                  {"label", &ProfitVoucherRow::label},
                                                  {"dates", &ProfitVoucherRow::dates},
                                                  {"sub", &ProfitVoucherRow::sub},
                                                  {"amount", &ProfitVoucherRow::amount},
                                                  {"periodKey", &ProfitVoucherRow::periodKey},
                                                  {"monthKey", &ProfitVoucherRow::monthKey},
                                                  {"guid", &ProfitVoucherRow::guid}},
                                                 [](const ProfitVoucherRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[PROFIT DRILL] "));
}

// Serves both views of the page: without periodKey and monthKey it shows the party's periods, with
// both it shows one month. The party is taken only if the property holds a shared Json object, and
// everything must be stored before retry(), which reads it through fetch().
void ProfitPartyVouchersScreenState::open(const QVariantMap& p) {
  setShown(true);
  in_ = profit_drill::read(p);
  const QVariant party = p.value(QStringLiteral("party"));
  if (party.canConvert<std::shared_ptr<const Json>>())
    if (const auto j = party.value<std::shared_ptr<const Json>>(); j && j->is_object()) party_ = *j;
  fingerprint_ = p.value(QStringLiteral("fingerprint")).toString();
  periodKey_ = p.value(QStringLiteral("periodKey")).toString();
  monthKey_ = p.value(QStringLiteral("monthKey")).toString();
  opened_ = true;
  emit frameChanged();
  retry();
}

QString ProfitPartyVouchersScreenState::partyName() const { return json::valueText(member(party_, "party")); }

// A page narrowed to one month is known to list vouchers before its reply arrives. Otherwise the
// heading is "Monthly entries" while there is no reply, and stays so if at least one period asks
// for months.
QString ProfitPartyVouchersScreenState::title() const {
  if (!monthKey_.isEmpty()) return QStringLiteral("Vouchers");
  if (!reply_) return QStringLiteral("Monthly entries");
  for (const Json& p : member(*reply_, "periods"))
    if (member(p, "show_months").is_boolean() && member(p, "show_months").get<bool>()) return QStringLiteral("Monthly entries");
  return QStringLiteral("Vouchers");
}

// The one read behind both the page and the check of a voucher, so both use the same party, dates,
// route and fingerprint. The guid is taken by value because the coroutine can outlive the caller's
// text.
QCoro::Task<Json> ProfitPartyVouchersScreenState::read(QString voucherGuid) const {
  ProfitDrillApi::Scope s = scopeOf(in_);
  s.partyKey = json::valueText(member(party_, "party_key"));
  s.sourceFingerprint = fingerprint_;
  s.voucherGuid = voucherGuid;
  const ProfitDrillApi api(in_.route);
  auto job = api.load(s);
  co_return co_await std::move(job);
}

// An empty guid asks for the party's periods as a whole; confirmAndOpen() passes a real one.
QCoro::Task<Json> ProfitPartyVouchersScreenState::fetch() { return read(QString()); }

namespace {

// A period's card as rows: its head, then its months or its vouchers (or the no-entries line), then its end.
void periodRows(const Json& period, int index, std::vector<ProfitVoucherRow>& out) {
  const QString key = json::valueText(member(period, "key"));
  // The card's number in the list is part of this key, so the no-entries and end lines of two
  // cards differ even when both cards carry the same period key.
  const QString card = QStringLiteral("profit-period-") + key + QLatin1Char('-') + QString::number(index);
  const bool months = member(period, "show_months").is_boolean() && member(period, "show_months").get<bool>();
  ProfitVoucherRow head{QStringLiteral("profit-period-") + key, ProfitVoucherLine::Head};
  // Any key other than "now" is headed as the comparison period.
  head.title = key == QLatin1String("now") ? QStringLiteral("Main period") : QStringLiteral("Comparison period");
  head.label = member(period, "label").is_string() ? json::textAt(period, "label") : QString();
  head.dates = OnbFmt::date(json::textAt(period, "from_date")) + QStringLiteral(" – ") + OnbFmt::date(json::textAt(period, "to_date"));
  head.amount = OnbFmt::moneyText(member(period, "amount"), true);
  head.sub = profit_drill::voucherCount(countOf(member(period, "voucher_count")));
  head.periodKey = key;
  out.push_back(head);
  bool any = false;
  if (months)
    for (const Json& m : listOr(member(period, "months"))) {
      if (!m.is_object()) continue;
      const QString mk = json::valueText(member(m, "key"));
      ProfitVoucherRow r{QStringLiteral("profit-month-") + key + QLatin1Char('-') + mk, ProfitVoucherLine::Month};
      r.title = json::valueText(member(m, "label")) + QStringLiteral("  ›");
      r.sub = profit_drill::voucherCount(countOf(member(m, "voucher_count")));
      // A month shows the short form, while the card's head and its vouchers show the amount
      // through moneyText().
      r.amount = profit_drill::compact(member(m, "amount"));
      r.periodKey = key;
      r.monthKey = mk;
      out.push_back(r);
    }
  else
    for (const Json& v : listOr(member(period, "vouchers"))) {
      if (!v.is_object()) continue;
      any = true;
      const QString guid = json::valueText(member(v, "voucher_guid"));
      ProfitVoucherRow r{QStringLiteral("profit-voucher-") + guid, ProfitVoucherLine::Voucher};
      r.title = json::valueText(member(v, "voucher_type")) + QStringLiteral(" · ") + json::valueText(member(v, "voucher_number")) +
                QStringLiteral("  ›");
      r.sub = OnbFmt::date(json::textAt(v, "date"));
      r.amount = OnbFmt::moneyText(member(v, "amount"), true);
      r.periodKey = key;
      r.guid = guid;
      out.push_back(r);
    }
  // The line belongs to voucher cards only. An entry that is not an object does not set any, so a
  // list with nothing usable in it still gets the line.
  if (!months && !any)
    out.push_back(
        {card + QStringLiteral("-none"), ProfitVoucherLine::NoEntries, QStringLiteral("No entries in these dates.")});
  out.push_back({card + QStringLiteral("-end"), ProfitVoucherLine::End});
}

}  // namespace

// Applies the page's filters to the reply: a periodKey_ keeps only that period, and a monthKey_
// turns the matching month into a card of its own. With neither, each period becomes a card. The
// index counts the cards made, not the periods passed over.
bool ProfitPartyVouchersScreenState::acceptReply(const Json& reply) {
  reply_ = reply;
  std::vector<ProfitVoucherRow> rows;
  int index = 0;
  for (const Json& p : member(reply, "periods")) {
    if (!p.is_object()) continue;
    if (!periodKey_.isEmpty() && json::valueText(member(p, "key")) != periodKey_) continue;
    if (monthKey_.isEmpty()) {
      periodRows(p, index++, rows);
      continue;
    }
    for (const Json& m : listOr(member(p, "months"))) {
      if (!m.is_object() || json::valueText(member(m, "key")) != monthKey_) continue;
      // periodRows() expects a period, so a copy of the month is dressed as one. Taking the
      // period's key makes a month under "now" read "Main period", and show_months set to false
      // makes the card list the month's vouchers. The reply itself stays unchanged.
      Json month = m;
      month["key"] = member(p, "key");
      month["show_months"] = false;
      periodRows(month, index++, rows);
    }
  }
  rows_->setRows(std::move(rows));
  emit frameChanged();
  return true;
}

// With the reply gone, title() falls back to its wording for a page that has none yet.
QString ProfitPartyVouchersScreenState::failureText(const std::exception&) {
  reply_.reset();
  rows_->setRows({});
  emit frameChanged();
  return kFailure;
}

// Opens this same screen again, one level deeper. The new page makes its own read with the same
// party and fingerprint and then keeps only the chosen month.
void ProfitPartyVouchersScreenState::openMonth(const QString& periodKey, const QString& monthKey) {
  QVariantMap p = profit_drill::properties(in_);
  p.insert(QStringLiteral("party"), QVariant::fromValue(std::make_shared<const Json>(party_)));
  p.insert(QStringLiteral("fingerprint"), fingerprint_);
  p.insert(QStringLiteral("periodKey"), periodKey);
  p.insert(QStringLiteral("monthKey"), monthKey);
  services_->open(ScreenIds::profitPartyVouchers, p);
}

void ProfitPartyVouchersScreenState::openVoucher(const QString& voucherGuid) {
  launchAndLog(confirmAndOpen(voucherGuid), QStringLiteral("[PROFIT DRILL] "));
}

QCoro::Task<void> ProfitPartyVouchersScreenState::confirmAndOpen(QString voucherGuid) {
  // A second tap while a voucher is being confirmed or shown is ignored, as opening_ stays true
  // until voucher() has finished.
  if (opening_) co_return;
  // The page can be destroyed during either await, so after each one stillShown(self) is asked
  // before a member is touched. The plain pointer me is used only once that check has passed.
  QPointer<ScreenState> self(this);
  auto* me = this;
  opening_ = true;
  emit frameChanged();
  bool failed = false;
  try {
    // The reply's content is not used; what matters is that the read completes without throwing.
    // An exception from it skips the opening and leads to the notice.
    auto confirm = read(voucherGuid);
    co_await std::move(confirm);
    if (!ScreenState::stillShown(self)) co_return;
    VoucherDrilldownOptions options;
    // The voucher loads through the chain's own call, as every level above it read.
    const auto drillApi = std::make_shared<const ProfitDrillApi>(me->in_.route);
    options.load = voucherDetailsOf(drillApi);
    options.snapshotRpc = me->in_.route;
    // Captures the guarded pointer rather than this, so the question can still be asked after the
    // page is gone.
    options.canPresent = [self] { return ScreenState::stillShown(self); };
    auto shown = me->services_->voucher(me, UniversalVoucherRequest{me->in_.companyGuid, me->in_.companyName, voucherGuid},
                                       std::move(options));
    co_await std::move(shown);
  } catch (const std::exception&) {
    // The handler only records the failure, so that the shown check below runs before the notice
    // and the page's state are touched, whichever way the try block ended.
    failed = true;
  }
  if (!ScreenState::stillShown(self)) co_return;
  if (failed) me->services_->snack(kVoucherFailed);
  me->opening_ = false;
  emit me->frameChanged();
}
