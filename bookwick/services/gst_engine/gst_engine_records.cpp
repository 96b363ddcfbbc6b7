/*
 * Turns the GST engine's JSON replies into records and builds the short texts that describe a
 * download's scope. Each fromJson first refuses a reply that is not an object, then reads its
 * fields through the shared readers, where absent and null count alike. GstProgress nests the
 * failure and month records, so one malformed entry throws and refuses the whole progress reply.
 * The label functions work only on fields already read and never throw for odd text: a period they
 * cannot parse is shown as it came.
 */
#include "services/gst_engine/gst_engine_records.h"

#include "services/gst_engine/gst_engine_read.h"

#include <cmath>
#include <limits>

namespace gst_engine {

namespace {
using namespace read;

// Null means absent, so callers skip the field; a present value of another type refuses the reply
// instead of passing for an empty list.
const Json* list(const Json& j, std::string_view key) {
  const Json* v = find(j, key);
  if (v && !v->is_array()) throw unreadable();
  return v;
}

QStringList textList(const Json& list) {
  QStringList out;
  for (const auto& e : list) out << json::textForm(e);
  return out;
}

QMap<QString, QString> textMap(const Json& j, std::string_view key) {
  QMap<QString, QString> out;
  const Json* v = find(j, key);
  if (!v) return out;
  if (!v->is_object()) throw unreadable();
  for (const auto& [k, value] : v->items()) out.insert(json::toQString(k), json::textForm(value));
  return out;
}
}  // namespace

GstCompany GstCompany::fromJson(const Json& j) {
  requireObject(j);
  GstCompany c;
  c.id = text(j, "id");
  c.gstin = text(j, "gstin");
  // Guarded because text() gives an empty string for an absent key, which would overwrite the
  // record's default.
  if (find(j, "authMode")) c.authMode = text(j, "authMode");
  const Json* configured = find(j, "configured");
  // Only an explicit false clears this; absent, null or a non-boolean leaves it true, the reverse
  // of how isTrue treats the two flags below.
  c.configured = !(configured && configured->is_boolean() && !configured->get<bool>());
  c.hasUsername = isTrue(j, "hasUsername");
  c.hasPassword = isTrue(j, "hasPassword");
  return c;
}

QString GstCompany::label() const {
  return gstin.isEmpty() ? id : id + QStringLiteral(" \u00B7 ") + gstin;
}

GstCaptcha GstCaptcha::fromJson(const Json& j) {
  requireObject(j);
  GstCaptcha c;
  if (const Json* v = find(j, "dataUrl")) {
    if (!v->is_string()) throw unreadable();
    c.dataUrl = json::toQString(v->get<std::string>());
  }
  c.alreadyLoggedIn = isTrue(j, "alreadyLoggedIn");
  return c;
}

// Decodes what follows the first comma, so "data:image/png;base64,AAAA" decodes "AAAA"; text
// without a comma is decoded whole. No value means the reply carried no image.
std::optional<QByteArray> GstCaptcha::bytes() const {
  if (!dataUrl) return std::nullopt;
  const qsizetype comma = dataUrl->indexOf(QLatin1Char(','));
  const QString payload = comma < 0 ? *dataUrl : dataUrl->mid(comma + 1);
  return QByteArray::fromBase64(payload.toLatin1());
}

GstFailure GstFailure::fromJson(const Json& j) {
  requireObject(j);
  return {text(j, "fy"), text(j, "month"), text(j, "form"), text(j, "reason")};
}

GstMonth GstMonth::fromJson(const Json& j) {
  requireObject(j);
  GstMonth m;
  m.fy = text(j, "fy");
  m.month = text(j, "month");
  m.forms = textMap(j, "forms");
  m.reasons = textMap(j, "reasons");
  return m;
}

GstProgress GstProgress::fromJson(const Json& j) {
  requireObject(j);
  GstProgress p;
  p.running = isTrue(j, "running");
  p.state = text(j, "state");
  p.percent = count(j, "percent");
  p.total = count(j, "total");
  p.done = count(j, "done");
  p.building = count(j, "building");
  p.nothing = count(j, "nothing");
  p.files = count(j, "files");
  p.error = text(j, "error");
  if (const Json* f = find(j, "failed")) {
    if (!f->is_number()) throw unreadable();
    // Unlike the counts above, a fraction is accepted here and cut toward zero: 2.7 becomes 2.
    if (const auto i = json::asInteger(*f)) {
      p.failed = *i;
    } else {
      const double x = std::trunc(f->get<double>());
      // Converting a double outside qint64's range is undefined, so values are clamped first;
      // 9.2e18 lies just below the limit of about 9.223e18.
      p.failed = x >= 9.2e18 ? std::numeric_limits<qint64>::max() : x <= -9.2e18 ? std::numeric_limits<qint64>::min() : qint64(x);
    }
  }
  if (const Json* l = list(j, "failures"))
    for (const auto& e : *l) p.failures.push_back(GstFailure::fromJson(e));
  if (const Json* l = list(j, "months"))
    for (const auto& e : *l) p.months.push_back(GstMonth::fromJson(e));
  if (const Json* scope = find(j, "scope")) {
    requireObject(*scope);
    p.financialYears = texts(*scope, "financialYears");
    // Forms or periods that are not a list are ignored, leaving the scope unrestricted in the
    // label, while a malformed financialYears has already thrown.
    for (auto [key, out] : {std::pair{"forms", &p.forms}, std::pair{"periods", &p.periods}})
      if (const Json* v = find(*scope, key); v && v->is_array()) *out = textList(*v);
  }
  return p;
}

// Periods take precedence over years, since they are the narrower choice. Two years and the form
// "GSTR1" give "2 years", the separator, then "GSTR-1".
QString GstProgress::scopeLabel() const {
  QString first;
  if (!periods.isEmpty())
    first = gstPeriodsLabel(periods);
  else if (financialYears.isEmpty())
    first = QStringLiteral("All years");
  else if (financialYears.size() == 1)
    first = financialYears.front();
  else
    first = QStringLiteral("%1 years").arg(financialYears.size());
  QString second = QStringLiteral("all returns");
  if (!forms.isEmpty()) {
    QStringList named;
    for (QString f : forms) {
      if (const qsizetype at = f.indexOf(QLatin1String("GSTR")); at >= 0) f.replace(at, 4, QStringLiteral("GSTR-"));
      named << f;
    }
    second = named.join(QStringLiteral(", "));
  }
  return first + QStringLiteral(" \u00B7 ") + second;
}

// "042024" becomes "Apr 2024". The length and month checks keep the index within kMonths; the year
// part is not checked.
QString gstPeriodLabel(const QString& period) {
  if (period.size() != 6) return period;
  bool ok = false;
  const int month = period.left(2).toInt(&ok);
  if (!ok || month < 1 || month > 12) return period;
  return QLatin1String(kMonths[month - 1]) + QLatin1Char(' ') + period.mid(2);
}

QString gstPeriodsLabel(const QStringList& periods) {
  QStringList sorted = periods;
  // mmyyyy sorts by year first; anything else as plain text.
  const auto sortable = [](const QString& p) { return p.mid(2) + p.left(2); };
  // As plain text "012024" would precede "122023"; rearranged they compare as "202401" and
  // "202312", so December 2023 comes first.
  const auto before = [&](const QString& a, const QString& b) {
    if (a.size() == 6 && b.size() == 6) return sortable(a) < sortable(b);
    return a < b;
  };
  // Mixed forms need not order consistently, which std::sort may not be given: insertion stays in bounds.
  for (qsizetype i = 1; i < sorted.size(); ++i)
    for (qsizetype k = i; k > 0 && before(sorted[k], sorted[k - 1]); --k) sorted.swapItemsAt(k, k - 1);
  // Up to three periods are named; beyond that only the number is shown, with duplicates counted.
  if (sorted.size() > 3) return QStringLiteral("%1 months").arg(sorted.size());
  QStringList labels;
  for (const QString& p : sorted) labels << gstPeriodLabel(p);
  return labels.join(QStringLiteral(", "));
}

}  // namespace gst_engine
