/*
 * Fetches one voucher and turns the reply into a display-ready VoucherDetail. fromDb makes the
 * call and hands the reply to fromPayload, which checks that it answers the request, fills a
 * VoucherBuild and runs the build steps over it before adding chips and closing texts. The build
 * holds pointers into the reply, so the reply must stay alive and unchanged until the detail is
 * finished. The value readers are lenient: a missing or malformed value becomes empty text, zero
 * or a dash instead of an error, and unreadable amounts are counted separately.
 */
#include "services/drilldown_data/voucher_detail_service.h"

#include "core/clock.h"
#include "core/errors.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_build.h"
#include "utils/fixed_decimal.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <cmath>
#include <limits>

namespace {

const QString kCallName = QStringLiteral("getVoucherDetail");
const QString kEchoMismatch = QStringLiteral("Voucher reply changed its company or voucher.");
// Doubles as the "no date" answer of dMY: fromPayload and voucher_reply::dateText compare against
// this same dash, so a change here must reach the literal there too.
const QString kNone = QStringLiteral("—");

constexpr const char16_t* kMonths[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool allDigits(const QString& t) {
  for (QChar c : t)
    if (!isDigit(c)) return false;
  return !t.isEmpty();
}

// Days since 1970-01-01 of a proleptic Gregorian date; month and day may lie outside their ranges and roll
// over, as a calendar date with those parts would.
qint64 daysFromCivil(qint64 y, qint64 m, qint64 d) {
  // Months beyond 1..12 move the year first.
  qint64 m0 = m - 1;
  // Floor division, so months below 1 go back a year: month 0 gives m0 = -1, takes one year off
  // and leaves m0 = 11, December. Month 14 adds a year and becomes February.
  y += m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
  m0 -= 12 * (m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12));
  const qint64 mm = m0 + 1;
  // The year is counted from March, which puts the leap day at its very end; January and February
  // therefore belong to the year before.
  y -= mm <= 2;
  const qint64 era = (y >= 0 ? y : y - 399) / 400;
  const qint64 yoe = y - era * 400;
  const qint64 doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5;
  const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The day is added last and unchecked, so an excess rolls on: 30 February 2025 counts as 1
  // February plus 29 days, which is 2 March.
  return era * 146097 + doe - 719468 + (d - 1);
}

// The inverse of daysFromCivil, with the same March-based years in blocks of 400 years, or 146097
// days. For z = 0 the shifted count is 719468: era 4, yoe 369, day 306 of the March year, hence mp
// 10 and d 1. That is January, so the year goes from 1969 to 1970.
void civilFromDays(qint64 z, qint64& y, int& m, int& d) {
  z += 719468;
  const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
  const qint64 doe = z - era * 146097;
  const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = yoe + era * 400;
  const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const qint64 mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y += m <= 2;
}

// Year, month and day of an eight-digit text (no range check).
bool ymdParts(const QString& t, qint64& y, qint64& m, qint64& d) {
  if (t.size() != 8 || !allDigits(t)) return false;
  y = t.left(4).toLongLong();
  m = t.mid(4, 2).toLongLong();
  d = t.mid(6, 2).toLongLong();
  return true;
}

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// The month must be 1 to 12, as it indexes kMonths unchecked; the callers validate the date first.
// The month names are fixed English and do not follow the system's locale.
QString dayMonthYear(int y, int m, int d) {
  return two(d) + u'-' + QString::fromUtf16(kMonths[m - 1]) + u'-' + QString::number(y);
}

// An ordinary decimal or exponent number with an optional sign.
bool isDecimalText(const QString& t) {
  qsizetype i = 0;
  const qsizetype n = t.size();
  if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
  qsizetype digits = 0;
  while (i < n && isDigit(t[i])) ++i, ++digits;
  if (i < n && t[i] == u'.') {
    ++i;
    while (i < n && isDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
    qsizetype exp = 0;
    while (i < n && isDigit(t[i])) ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == n;
}

std::optional<double> parseDecimal(const QString& t) {
  if (!isDecimalText(t)) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  // Out of range parses as infinity, as the number it names is.
  if (!ok && !std::isinf(v)) return std::nullopt;
  return v;
}

// Gives a pointer into the reply, or null when the key is missing or holds something other than a
// map.
const Json* mapAt(const Json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(key);
  return it != obj.end() && it->is_object() ? &*it : nullptr;
}

// A missing key and a JSON null look the same to the caller. The result is a reference into the
// reply or to one shared null, so nothing is copied.
const Json& at(const Json& obj, const char* key) {
  static const Json kNull;
  if (!obj.is_object()) return kNull;
  const auto it = obj.find(key);
  return it == obj.end() ? kNull : *it;
}

// The map elements of the list at the key; `stray` counts the other elements.
std::vector<const Json*> listOf(const Json& data, const char* key, qint64* stray = nullptr) {
  std::vector<const Json*> out;
  const Json& list = at(data, key);
  // A value that is not a list gives an empty result and adds nothing to `stray`; strays are
  // counted per element of a real list.
  if (!list.is_array()) return out;
  out.reserve(list.size());
  for (const Json& e : list) {
    if (e.is_object())
      out.push_back(&e);
    else if (stray)
      ++*stray;
  }
  return out;
}

struct StateMark {
  const char* flag;
  QString chip;
  VoucherTone tone;
  QString title;
  QString body;
};

// The order is the precedence, because fromPayload stops at the first flag that is set: a voucher
// both deleted and cancelled shows as deleted.
const StateMark kStateMarks[] = {
    {"is_deleted", QStringLiteral("Deleted in Tally"), VoucherTone::danger, QStringLiteral("Deleted"),
     QStringLiteral("Tally has deleted this voucher. What follows is the last copy this app synced — it is not in "
                    "the company's books, it will not appear in any statement Tally prints, and it must not be "
                    "relied on as evidence of a transaction.")},
    {"is_cancelled", QStringLiteral("Cancelled"), VoucherTone::danger, QStringLiteral("Cancelled"),
     QStringLiteral("This voucher is cancelled. Tally keeps the number so the series has no gap, and zeroes the "
                    "entries — so the figures below carry no value and this voucher affects no balance.")},
    {"is_optional", QStringLiteral("Optional"), VoucherTone::neutral, QStringLiteral("Optional"),
     QStringLiteral("This voucher is marked Optional in Tally. It is a memorandum: it is excluded from every report "
                    "and every balance until somebody in Tally makes it regular.")},
};

}  // namespace

// ---- The build's lookups ----

void VoucherBuild::indexMasters() {
  // The keys are views of the reply's own key strings, not copies, so the index is valid just as
  // long as the reply. It stays empty when there are no masters, and masterFor then finds none.
  masterIndex_.clear();
  if (!ledgerMasters) return;
  masterIndex_.reserve(ledgerMasters->size());
  // A key repeated in the reply: the first one counts, as a lookup in the map finds it.
  for (auto it = ledgerMasters->begin(); it != ledgerMasters->end(); ++it)
    masterIndex_.try_emplace(std::string_view(it.key()), &it.value());
}

// Expects a name already in the form flatName gives, as the match is exact and case counts. An
// entry that is not a map is indexed too, but answers as none here.
const Json* VoucherBuild::masterFor(const QString& flat) const {
  const auto it = masterIndex_.find(json::toStd(flat));
  return it != masterIndex_.end() && it->second->is_object() ? it->second : nullptr;
}

// ---- Value readers ----

QString VoucherDetailService::s(const Json& v) {
  if (v.is_null()) return QString();
  return json::textForm(v).trimmed();
}

// Reads a whole number from a JSON integer or from text such as "+5". Text with a fraction, like
// "12.5", gives 0, as does a value beyond 64 bits, so 0 does not tell a real zero from a failed
// read.
qint64 VoucherDetailService::i(const Json& v) {
  if (v.is_number_integer()) {
    if (const auto n = json::asInteger(v)) return *n;
    return 0;  // beyond 64 bits
  }
  const QString t = s(v);
  qsizetype k = 0;
  if (k < t.size() && (t[k] == u'+' || t[k] == u'-')) ++k;
  if (k == t.size() || !allDigits(t.mid(k))) return 0;
  bool ok = false;
  const qint64 n = t.toLongLong(&ok);
  return ok ? n : 0;
}

// Gives 0.0 for text that is no number, so "1,234.50" counts as zero in a sum; unreadable() tells
// that case from a true zero.
double VoucherDetailService::d(const Json& v) {
  if (v.is_number()) return v.get<double>();
  return parseDecimal(s(v)).value_or(0.0);
}

// Missing and blank values are not unreadable, they are simply absent. What counts is a value that
// is there but gives no number, such as "abc".
bool VoucherDetailService::unreadable(const Json& v) {
  if (v.is_null()) return false;
  if (v.is_number()) return !std::isfinite(v.get<double>());
  const QString t = s(v);
  return !t.isEmpty() && !parseDecimal(t);
}

QString VoucherDetailService::clean(const Json& v) {
  QString t = s(v);
  t.removeIf([](QChar c) { return c.unicode() < 32; });
  // Trimmed again because a removed control character can expose a space behind it. Control
  // characters leave no gap: "A", a line feed and "B" become "AB".
  return t.trimmed();
}

// Takes out line breaks without putting a space in their place and leaves other inner characters
// alone. masterFor looks names up in this form.
QString VoucherDetailService::flatName(const QString& name) {
  QString t = name;
  t.removeIf([](QChar c) { return c == u'\r' || c == u'\n'; });
  return t.trimmed();
}

// Skips empty texts, so no separator is doubled or left at an end: "A", "" and "B" with ", " give
// "A, B". A text of spaces counts as filled.
QString VoucherDetailService::joinNonEmpty(const QStringList& texts, const QString& separator) {
  QString out;
  bool any = false;
  for (const QString& t : texts) {
    if (t.isEmpty()) continue;
    if (any) out += separator;
    out += t;
    any = true;
  }
  return out;
}

QString VoucherDetailService::first(const QStringList& texts) {
  for (const QString& t : texts)
    if (!t.isEmpty()) return t;
  return QString();
}

std::optional<QString> VoucherDetailService::emptyNull(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text;
}

QString VoucherDetailService::digitsOf(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (isDigit(c)) out += c;
  return out;
}

// ---- Dates ----

QString VoucherDetailService::digits8(const Json& v) {
  const QString digits = digitsOf(s(v));
  return digits.size() >= 8 ? digits.left(8) : QString();
}

// Expects the year first, with or without separators: "2025-05-01" and "20250501" both give
// "01-May-2025". Digits after the eighth, such as a time, are ignored.
QString VoucherDetailService::dMY(const QString& text) {
  const QString digits = digitsOf(text);
  if (digits.size() < 8) return kNone;
  const int y = digits.left(4).toInt();
  const int m = digits.mid(4, 2).toInt();
  const int d = digits.mid(6, 2).toInt();
  // The lower bound on the year also stops day-first text: "01-05-2025" would read as year 105.
  // The month is known to be 1 to 12 before it indexes the month names.
  if (y < 1900 || m < 1 || m > 12 || d < 1 || d > 31 || !QDate::isValid(y, m, d)) return kNone;
  return dayMonthYear(y, m, d);
}

// Counts from a to b, negative when b is earlier: "20250501" to "20250531" is 30. Both must be
// exactly eight digits, but impossible dates are not refused; they roll over as in daysFromCivil.
std::optional<qint64> VoucherDetailService::daysBetween(const QString& a, const QString& b) {
  if (a.size() != 8 || b.size() != 8) return std::nullopt;
  qint64 ay, am, ad, by, bm, bd;
  if (!ymdParts(a, ay, am, ad) || !ymdParts(b, by, bm, bd)) return std::nullopt;
  return daysFromCivil(by, bm, bd) - daysFromCivil(ay, am, ad);
}

QString VoucherDetailService::addDays(const QString& ymd, qint64 days) {
  qint64 y, m, d;
  if (!ymdParts(ymd, y, m, d)) return QString();
  // Far beyond any calendar a voucher holds: nothing sensible to write.
  constexpr qint64 kLimit = 3'000'000;
  // Checked before the addition, so a huge count cannot overflow the day arithmetic.
  if (days > kLimit || days < -kLimit) return QString();
  qint64 year;
  int month, day;
  civilFromDays(daysFromCivil(y, m, d) + days, year, month, day);
  if (year < 0) return QString();
  // Padded to keep the yyyyMMdd form: "20250131" plus 30 days gives "20250302".
  return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) + two(month) + two(day);
}

bool VoucherDetailService::isFutureDated(const QString& text) {
  const QString t = text.trimmed();
  if (t.size() != 8 || !allDigits(t)) return false;
  const QDate today = Clock::instance().indiaToday();
  const QString todayYmd =
      QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0')) + two(today.month()) + two(today.day());
  // Both texts are eight digits with the year first, so text order is date order. Today itself,
  // taken as the date in India, is not in the future.
  return t > todayYmd;
}

QString VoucherDetailService::stamp(const Json& v) {
  const QString t = s(v);
  if (t.isEmpty()) return QString();
  // Accepts a date with or without dashes, then optionally a time, seconds, a fraction and a zone.
  // Whatever does not match is returned as written, so an unfamiliar stamp still shows.
  static const QRegularExpression kIso(QStringLiteral(
      R"(\A(\d{4})-?(\d\d)-?(\d\d)(?:[T ](\d\d):?(\d\d)(?::?(\d\d)(?:[.,]\d+)?)?\s?(Z|z|[+-]\d\d(?::?\d\d)?)?)?\z)"));
  const auto match = kIso.match(t);
  if (!match.hasMatch()) return t;
  const int y = match.captured(1).toInt(), mo = match.captured(2).toInt(), d = match.captured(3).toInt();
  const int h = match.captured(4).isEmpty() ? 0 : match.captured(4).toInt();
  const int mi = match.captured(5).isEmpty() ? 0 : match.captured(5).toInt();
  const int sec = match.captured(6).isEmpty() ? 0 : match.captured(6).toInt();
  if (!QDate::isValid(y, mo, d) || h > 23 || mi > 59 || sec > 59) return t;
  // A stamp without a zone is taken as universal time, and the result is written in universal time
  // as well.
  QDateTime when(QDate(y, mo, d), QTime(h, mi, sec), Qt::UTC);
  const QString zone = match.captured(7);
  if (!zone.isEmpty() && zone != u"Z" && zone != u"z") {
    const int sign = zone[0] == u'-' ? -1 : 1;
    const QString digits = digitsOf(zone);
    // The minutes of the offset may be missing: "+05" gives 5 and 0, "+0530" and "+05:30" give 5
    // and 30. With the latter, 02:00 on 1 May 2025 becomes "30-Apr-2025 20:30".
    const int zh = digits.left(2).toInt(), zm = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
    if (zm > 59) return t;
    // The written time is local to the offset: universal time is that minus the offset.
    when = when.addSecs(-sign * (zh * 3600 + zm * 60));
  }
  const QDate day = when.date();
  // The shift can move a date in year 1 back before it; the stamp is then returned as written.
  if (day.year() < 1) return t;
  return dayMonthYear(day.year(), day.month(), day.day()) + u' ' + two(when.time().hour()) + u':' +
         two(when.time().minute());
}

// The update time wins over the creation time. Both are display texts from stamp(), where empty
// means not recorded.
QString VoucherDetailService::auditTrail(const QString& updateStamp, const QString& createStamp) {
  const QString when = updateStamp.isEmpty() ? createStamp : updateStamp;
  if (when.isEmpty()) return QStringLiteral("Sync time not recorded");
  return QStringLiteral("Uploaded to Velmora ") + when;
}

// ---- Money ----

QString VoucherDetailService::inr(double value) {
  // d() can return infinity for text like "1e999", so such amounts end here as a dash.
  if (!std::isfinite(value)) return kNone;
  const double size = std::fabs(value);
  if (size >= 1e21) return kNone;
  const QString grouped = fixed_decimal::groupFixed(QString::number(size, 'f', 2));
  // A negative amount shows parentheses instead of a minus sign; the digits were made from the
  // absolute value, so groupFixed gets no sign.
  return value < 0 ? u'(' + grouped + u')' : grouped;
}

// ---- Kinds ----

VoucherKind VoucherDetailService::kindForReserved(const QString& name) {
  const QString n = name.trimmed().toLower();
  struct Entry {
    const char16_t* name;
    VoucherKind kind;
  };
  static constexpr Entry kTable[] = {
      {u"sales", VoucherKind::salesInvoice},        {u"purchase", VoucherKind::purchaseInvoice},
      {u"credit note", VoucherKind::creditNote},    {u"debit note", VoucherKind::debitNote},
      {u"stock journal", VoucherKind::stockJournal}, {u"receipt", VoucherKind::receipt},
      {u"payment", VoucherKind::payment},           {u"contra", VoucherKind::contra},
      {u"sales order", VoucherKind::salesOrder},    {u"purchase order", VoucherKind::purchaseOrder},
      {u"delivery note", VoucherKind::deliveryNote}, {u"receipt note", VoucherKind::receiptNote},
      {u"rcpt note", VoucherKind::receiptNote},
  };
  for (const Entry& e : kTable)
    if (n == QStringView(e.name)) return e.kind;
  // Plain "journal" has no row because it ends here, together with names the table does not know.
  return VoucherKind::journal;
}

// Walks from the voucher's own type up through its parents until one has a reserved name, which
// decides the kind. A type "Export Sales" without one, under a parent reserved as "Sales", gives
// salesInvoice. `decidedBy`, when set, is called exactly once with the deciding name, whichever
// way the search ends.
VoucherKind VoucherDetailService::resolveKindFrom(const std::vector<const Json*>& voucherTypes,
                                                  const QString& typeGuid, const QString& typeName,
                                                  const std::function<void(const QString&)>& decidedBy) {
  if (!voucherTypes.empty()) {
    QHash<QString, const Json*> byGuid, byName;
    for (const Json* t : voucherTypes) {
      const QString guid = s(at(*t, "voucher_type_guid"));
      const QString name = s(at(*t, "name"));
      // With a repeated GUID or name the first entry in reply order counts.
      if (!guid.isEmpty() && !byGuid.contains(guid)) byGuid.insert(guid, t);
      if (!name.isEmpty() && !byName.contains(name)) byName.insert(name, t);
    }
    const Json* entry = typeGuid.isEmpty() ? nullptr : byGuid.value(typeGuid);
    // The name is tried when the GUID is empty or not in the list, so a matching GUID has
    // precedence.
    if (!entry && !typeName.isEmpty()) entry = byName.value(typeName);
    QSet<QString> met;
    constexpr int kMaxSteps = 10;
    for (int step = 0; entry && step < kMaxSteps; ++step) {
      const QString reserved = s(at(*entry, "reserved_name"));
      if (!reserved.isEmpty()) {
        if (decidedBy) decidedBy(reserved);
        return kindForReserved(reserved);
      }
      const QString parent = s(at(*entry, "parent_guid"));
      // Ends the walk at a root, at a type that is its own parent and at a parent already met, so
      // a ring of types cannot loop. A parent absent from the list makes `entry` null, which ends
      // it too.
      if (parent.isEmpty() || parent == s(at(*entry, "voucher_type_guid")) || met.contains(parent)) break;
      met.insert(parent);
      entry = byGuid.value(parent);
    }
  }
  // Without a reserved name in the chain the voucher's own type name is matched against the same
  // table.
  const QString own = typeName.trimmed();
  if (decidedBy) decidedBy(own);
  return kindForReserved(own);
}

std::optional<QString> VoucherDetailService::customTypeNameFor(const QString& voucherType, VoucherKind kind) {
  const QString own = voucherType.trimmed();
  if (own.isEmpty()) return std::nullopt;
  const QString lower = own.toLower();
  static const QSet<QString> kStandard = {
      QStringLiteral("sales"),          QStringLiteral("purchase"),      QStringLiteral("credit note"),
      QStringLiteral("debit note"),     QStringLiteral("stock journal"), QStringLiteral("receipt"),
      QStringLiteral("payment"),        QStringLiteral("contra"),        QStringLiteral("sales order"),
      QStringLiteral("purchase order"), QStringLiteral("delivery note"), QStringLiteral("receipt note"),
      QStringLiteral("rcpt note"),      QStringLiteral("journal")};
  // Hides names that add nothing: "Sales" is standard and "Sales Invoice" equals the label of its
  // kind, while "Export Sales" is kept. The set also has "journal", which kindForReserved covers
  // by its default.
  if (kStandard.contains(lower) || lower == voucherKindLabel(kind).toLower()) return std::nullopt;
  return own;
}

// The first word found decides, so the order of the tests matters: "Sales Receipt" gives
// "Receipt", and "Purchase Debit" gives "Debit note". A name with none of the words comes back
// unchanged.
QString VoucherDetailService::baseKindWord(const QString& typeName) {
  const QString n = typeName.toLower();
  if (n.contains(u"receipt")) return QStringLiteral("Receipt");
  if (n.contains(u"payment")) return QStringLiteral("Payment");
  if (n.contains(u"credit")) return QStringLiteral("Credit note");
  if (n.contains(u"debit")) return QStringLiteral("Debit note");
  if (n.contains(u"journal") || n.contains(u"jrnl") || n.contains(u"j/v")) return QStringLiteral("Journal");
  if (n.contains(u"contra")) return QStringLiteral("Contra");
  if (n.contains(u"sales")) return QStringLiteral("Sales");
  if (n.contains(u"purchase") || n.contains(u"purc")) return QStringLiteral("Purchase");
  return typeName;
}

QString VoucherDetailService::sourceNoteFor(const QString& companyName) {
  QString note = QStringLiteral("Read from the synced Tally books");
  if (!companyName.trimmed().isEmpty()) note += QStringLiteral(" of ") + companyName.trimmed();
  note += QStringLiteral(
      ". Amounts, ledger names and dates are as Tally holds them; the debit and credit sides, the totals, the tax "
      "breakup and the balance check are worked out here from the signed amounts.");
  return note;
}

// ---- The call and the reply ----

VoucherDetailService& VoucherDetailService::instance() {
  static VoucherDetailService service;
  return service;
}

Json VoucherDetailService::params(const UniversalVoucherRequest& request) {
  return Json{{"companyGuid", json::toStd(request.companyGuid)}, {"voucherGuid", json::toStd(request.voucherGuid)}};
}

// The request is taken by value so that the coroutine has its own copy while it waits.
QCoro::Task<std::optional<VoucherDetail>> VoucherDetailService::fromDb(UniversalVoucherRequest request) const {
  Json reply;
  bool notFound = false;
  try {
    const CallRoutePtr call = orCloud(call_);  // kept for the await: the service may go first
    auto job = call->call(kCallName, params(request));
    reply = co_await std::move(job);
  } catch (const ApiException& e) {
    // This one code means there is no such voucher and becomes an empty result. Other API errors
    // go on to the awaiting caller, as does the FormatError of fromPayload.
    if (e.code() != QLatin1String("voucher_not_found")) throw;
    notFound = true;
  }
  if (notFound) co_return std::nullopt;
  co_return fromPayload(reply, request);
}

// Returns none when the reply has no voucher map and throws FormatError when it names another
// company or voucher. Other gaps in the reply leave the matching parts of the detail empty.
std::optional<VoucherDetail> VoucherDetailService::fromPayload(const Json& data, const UniversalVoucherRequest& request) {
  const Json* voucherMap = mapAt(data, "voucher");
  if (!voucherMap) return std::nullopt;
  const Json& voucher = *voucherMap;

  // A missing echo passes; one naming another company or voucher does not.
  const auto echoDiffers = [&](const char* key, const QString& wanted) {
    const Json& echo = at(voucher, key);
    if (echo.is_null()) return false;
    // An echo that is present but not a string counts as different.
    return !echo.is_string() || json::toQString(echo.get_ref<const std::string&>()) != wanted;
  };
  if (echoDiffers("company_guid", request.companyGuid) || echoDiffers("voucher_guid", request.voucherGuid))
    throw FormatError(kEchoMismatch);

  VoucherBuild b(voucher, request);
  // An alias of the build's own record, so what the steps write and what is written here land in
  // the same detail.
  VoucherDetail& out = b.detail;

  const Json& invoiceFlag = at(voucher, "is_invoice");
  // A missing flag leaves isInvoice unset, which is distinct from false.
  if (!invoiceFlag.is_null()) out.isInvoice = i(invoiceFlag) == 1;

  b.ledgerEntries = listOf(data, "ledgerEntries", &b.unreadableLines);
  b.inventoryEntries = listOf(data, "inventoryEntries", &b.unreadableLines);
  for (const Json* e : b.inventoryEntries)
    if (unreadable(at(*e, "amount"))) ++b.unreadableLines;
  b.batchAllocations = listOf(data, "batchAllocations");
  b.billAllocations = listOf(data, "billAllocations");
  b.billSettlements = listOf(data, "billSettlements");
  b.voucherTypes = listOf(data, "voucherTypes");
  b.ledgerMasters = mapAt(data, "ledgerMasters");
  b.partyLedger = mapAt(data, "partyLedger");
  // Has to follow the assignment of ledgerMasters and come before the steps, since masterFor
  // answers none until the index is filled.
  b.indexMasters();

  const QString typeName = s(at(voucher, "voucher_type"));
  // The callback stores the deciding name as reservedTypeName: the reserved one from the type
  // chain, or else the voucher's own.
  b.kind = resolveKindFrom(b.voucherTypes, s(at(voucher, "voucher_type_guid")), typeName,
                           [&](const QString& name) { out.reservedTypeName = name; });
  out.kind = b.kind;

  for (const Json* e : b.ledgerEntries)
    if (unreadable(at(*e, "amount"))) ++b.unreadableLines;
  // The steps work on the same b, so what one leaves there, such as the item sums from buildItems,
  // is available to those after it. The kind, the lists and the master index must be set by this
  // point.
  buildLedgerLines(b);
  buildParties(b);
  buildItems(b);
  buildTaxBreakupAndSummary(b);
  buildMovementAndGstBlocks(b);
  buildBillWiseBlock(b);
  buildCostAndBankBlocks(b);
  buildIdFields(b);

  // The state mark: the first flag set, and only one.
  for (const StateMark& mark : kStateMarks) {
    if (i(at(voucher, mark.flag)) != 1) continue;
    out.chips.append(VoucherChip{mark.chip, mark.tone});
    out.reason = VoucherReasonCallout{mark.title, mark.body, QStringLiteral("Not in the books")};
    b.stateMarked = true;
    break;
  }
  out.customTypeName = customTypeNameFor(typeName, b.kind);
  // One count covers stray list elements and unreadable amounts: one stray ledger element and two
  // unreadable item amounts give "3 lines could not be read".
  if (b.unreadableLines > 0) {
    out.chips.append(VoucherChip{b.unreadableLines == 1 ? QStringLiteral("1 line could not be read")
                                                        : QString::number(b.unreadableLines) +
                                                              QStringLiteral(" lines could not be read"),
                                 VoucherTone::neutral});
  }
  if (isFutureDated(s(at(voucher, "date"))))
    out.chips.append(VoucherChip{QStringLiteral("Dated in the future"), VoucherTone::danger});
  // Runs after the state marks, which decide whether a bill status applies, and after the other
  // chips and blocks, so that prepending puts its chip first and appending puts its block last.
  if (!b.stateMarked) {
    buildBillStatus(b);
    if (b.billChip) out.chips.prepend(*b.billChip);
    if (b.billStatusBlock) out.infoBlocks.append(*b.billStatusBlock);
  }

  const Json& date = at(voucher, "date");
  // digits8 does not check ranges, so dMY is asked first; "20250230" leaves dateYmd unset.
  if (dMY(s(date)) != kNone) out.dateYmd = digits8(date);
  out.voucherNumber = s(at(voucher, "voucher_number"));
  out.narration = emptyNull(s(at(voucher, "narration")));
  out.typeAndCompany = joinNonEmpty({typeName, request.companyName}, QStringLiteral(" · "));
  out.sourceNote = sourceNoteFor(request.companyName);
  if (!request.companyName.trimmed().isEmpty()) out.companyName = request.companyName;
  out.auditTrail = auditTrail(stamp(at(voucher, "updated_at")), stamp(at(voucher, "created_at")));
  // Taken from the request, because the reply may leave its echo out.
  out.voucherGuid = request.voucherGuid;
  out.actions = voucherActions();
  // The move is explicit because b.detail is a member and would otherwise be copied. `out` must
  // not be read after this.
  return std::move(b.detail);
}
