/*
 * Turns period keys into labels for axes and points, and tells a time series by the shape of its
 * points' keys. The month label function does the central work: the day, point and axis labels go
 * through it and add only their own trimming, suffix or line breaks. The draw-order functions keep
 * the order they are given, so points must arrive already in the order wanted.
 */
#include "kits/report/chart_time_axis.h"

#include "kits/report/onb_fmt.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

bool digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool digitsAt(const QString& t, qsizetype at, qsizetype n) {
  // Tested first, so a text that is too short gives false and is not read past its end.
  if (at + n > t.size()) return false;
  for (qsizetype i = at; i < at + n; ++i)
    if (!digit(t[i])) return false;
  return true;
}

// ^(\d{6}|\d{8}|\d{4}-\d{2}|\d{4}-\d{2}-\d{2}|W\d{8}|FY\d{4}(Q[1-4])?)$ matched by hand, so a final line
// feed can never pass.
bool isTimeKey(const QString& t) {
  // Only the shape is tested, not the calendar: "202413" counts as a time key here, though it gets
  // no month label. Each length test comes before the fixed positions it makes valid.
  const qsizetype n = t.size();
  if ((n == 6 || n == 8) && digitsAt(t, 0, n)) return true;
  if (n == 7 && digitsAt(t, 0, 4) && t[4] == QLatin1Char('-') && digitsAt(t, 5, 2)) return true;
  if (n == 10 && digitsAt(t, 0, 4) && t[4] == QLatin1Char('-') && digitsAt(t, 5, 2) && t[7] == QLatin1Char('-') &&
      digitsAt(t, 8, 2))
    return true;
  if (n == 9 && t[0] == QLatin1Char('W') && digitsAt(t, 1, 8)) return true;
  if (t.startsWith(QStringLiteral("FY")) && digitsAt(t, 2, 4)) {
    if (n == 6) return true;
    if (n == 8 && t[6] == QLatin1Char('Q') && t[7] >= QLatin1Char('1') && t[7] <= QLatin1Char('4')) return true;
  }
  return false;
}

}  // namespace

QString chartMonthLabel(const std::optional<QString>& value, const std::optional<QString>& fallback) {
  QString t = value.value_or(QString());
  // Both spellings meet here: "2024-04" becomes "202404", month 4 and year digits "24", giving
  // "Apr 24".
  t.remove(QLatin1Char('-'));
  if (t.size() == 6 && digitsAt(t, 0, 6)) {
    const int m = t.mid(4, 2).toInt();
    if (m >= 1 && m <= 12) return OnbFmt::monthAbbrev(m) + QLatin1Char(' ') + t.mid(2, 2);
    // Six digits with an impossible month give the fallback or the value as it came, without
    // trying the short month form.
    return fallback ? *fallback : value.value_or(QString());
  }
  if (fallback) return *fallback;
  return OnbFmt::monthShort(value);
}

QString chartMonthLabelOfYmd(const std::optional<QString>& value) {
  QString t = value.value_or(QString());
  t.remove(QLatin1Char('-'));
  // A full date is cut to its month: "2024-04-15" becomes "20240415", then "202404". Shorter texts
  // go on unchanged.
  if (t.size() >= 6) return chartMonthLabel(t.left(6));
  return chartMonthLabel(value);
}

QString chartPointLabel(const Json& point) {
  const QString label =
      json::field(point, "label") == json::Field::Present ? json::textForm(point["label"]) : QString();
  const std::optional<QString> key =
      json::field(point, "key") == json::Field::Present ? std::optional<QString>(json::textForm(point["key"]))
                                                        : std::nullopt;
  // The point's own label is the fallback, so a key that is not a month returns it unchanged.
  const QString m = chartMonthLabel(key, label);
  if (m == label) return label;
  // Only the part before the separator is replaced: key "202404" with label "April · Sales" gives
  // "Apr 24 · Sales".
  const qsizetype sep = label.indexOf(QStringLiteral(" · "));
  return sep >= 0 ? m + label.mid(sep) : m;
}

double chartX(double n) { return n; }

bool chartIsTimeSeries(const std::vector<Json>& points) { return chartPointsAreTimeSeries(points); }

bool chartPointsAreTimeSeries(std::span<const Json> points) {
  // Needed because all_of is true for an empty range.
  if (points.empty()) return false;
  return std::all_of(points.begin(), points.end(), [](const Json& p) {
    // A point without a key gets an empty text, which is no time key, so a single such point makes
    // the whole chart not a time series.
    const QString key = json::field(p, "key") == json::Field::Present ? json::textForm(p["key"]) : QString();
    return isTimeKey(key);
  });
}

std::vector<Json> chartInDrawOrder(const std::vector<Json>& points) { return points; }
std::vector<Json> chartInDrawOrder(std::vector<Json>&& points) { return std::move(points); }

std::vector<int> chartDrawOrder(int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(i);
  return out;
}

QString chartMonthAxisText(const std::optional<QString>& key, double maxWidth,
                           const std::function<double(const QString&)>& measure) {
  const QString label = chartMonthLabel(key);
  const QStringList words = label.split(QLatin1Char(' '));
  // Only a two-word label can be split; another is returned whole, even when wider than the space.
  if (words.size() != 2) return label;
  if (measure(label) <= maxWidth) return label;
  if (measure(words[0]) <= maxWidth) return words[0] + QLatin1Char('\n') + words[1];
  // The last resort is not measured again: "Apr 24" becomes "A" over "24" however narrow the
  // column is.
  return words[0].left(1) + QLatin1Char('\n') + words[1];
}
