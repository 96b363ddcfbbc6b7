/*
 * Works out what the download picker offers and how a choice is put into words. Financial years
 * are texts, and gstFyMonths expands one into twelve months whose mmyyyy periods are what the user
 * picks. gstPeriodsToSend puts the picked periods in time order, and gstDownloadSummary uses that
 * same order for its line. Nothing here reads the clock or keeps a selection; the caller passes
 * both in.
 */
#include "gst_hub_picker.h"

#include "services/gst_engine/gst_engine_records.h"

#include <QSet>
#include <algorithm>

namespace {
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
}

// The list is built once and lives until the program ends, so the reference may be kept.
// gstDownloadSummary takes four picked forms to mean all of them, so a change in this list's
// length needs a change there.
const std::vector<GstHubForm>& gstHubForms() {
  static const std::vector<GstHubForm> forms{
      {QStringLiteral("GSTR1"), QStringLiteral("GSTR-1"), QStringLiteral("What you sold")},
      {QStringLiteral("GSTR2A"), QStringLiteral("GSTR-2A"), QStringLiteral("What suppliers reported")},
      {QStringLiteral("GSTR2B"), QStringLiteral("GSTR-2B"), QStringLiteral("What credit you can claim")},
      {QStringLiteral("GSTR3B"), QStringLiteral("GSTR-3B"), QStringLiteral("Your monthly summary")},
  };
  return forms;
}

QString gstHubFormName(const QString& code) {
  for (const GstHubForm& f : gstHubForms())
    if (f.code == code) return f.name;
  return code;
}

std::optional<int> gstFyStartYear(const QString& financialYear) {
  QString text = financialYear;
  if (const qsizetype fy = text.indexOf(QLatin1String("FY")); fy >= 0) text.remove(fy, 2);
  const QString first = text.section(QLatin1Char('-'), 0, 0);
  // A short year such as "24-25" leaves "24" and is refused, so it cannot be read as the year 24.
  if (first.size() < 4) return std::nullopt;
  bool ok = false;
  const int year = first.toInt(&ok);
  if (!ok) return std::nullopt;
  return year;
}

std::vector<GstFyMonth> gstFyMonths(const QString& financialYear) {
  const std::optional<int> start = gstFyStartYear(financialYear);
  if (!start) return {};
  std::vector<GstFyMonth> months;
  months.reserve(12);
  for (int i = 0; i < 12; ++i) {
    // The remainder wraps the year: i = 0 gives 4 (April), i = 8 gives 12 and i = 9 gives 1
    // (January). For 2024-25 the January month then takes 2025 and the period "012025".
    const int month = (3 + i) % 12 + 1;  // April .. March
    const int year = month >= 4 ? *start : *start + 1;
    const QString name = QString::fromLatin1(kMonthNames[month - 1]);
    // The month must be padded to two digits, because gstPeriodsToSend cuts the period after its
    // second character.
    months.push_back({QStringLiteral("%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(year), name.left(3),
                      name + QLatin1Char(' ') + QString::number(year), QDate(year, month, 1)});
  }
  return months;
}

QStringList gstYearChips(const QStringList& registerYears, const QStringList& engineYears, const QDate& today) {
  QStringList years;
  QSet<QString> seen;
  for (const QStringList* list : {&engineYears, &registerYears})
    for (const QString& y : *list)
      if (!y.trimmed().isEmpty() && !seen.contains(y)) {
        seen.insert(y);
        years << y;
      }
  if (years.isEmpty()) {
    // January to March belong to the financial year that began the April before: 15 February 2025
    // gives y = 2024 and "2024-25". The padding keeps 2099 as "2099-00".
    const int y = today.month() >= 4 ? today.year() : today.year() - 1;
    years << QStringLiteral("%1-%2").arg(y).arg((y + 1) % 100, 2, 10, QLatin1Char('0'));
  }
  std::sort(years.begin(), years.end(), [](const QString& a, const QString& b) { return a > b; });
  return years;
}

std::optional<QStringList> gstPeriodsToSend(const QStringList& pickedMonths) {
  if (pickedMonths.isEmpty()) return std::nullopt;
  QStringList periods = pickedMonths;
  // mmyyyy: year first, then month.
  std::stable_sort(periods.begin(), periods.end(), [](const QString& a, const QString& b) {
    // Plain text order would put "012025" before "122024"; comparing 2025 with 2024 first puts
    // January after December.
    const int ya = a.mid(2).toInt(), yb = b.mid(2).toInt();
    if (ya != yb) return ya < yb;
    return a.left(2).toInt() < b.left(2).toInt();
  });
  return periods;
}

QString gstDownloadSummary(const QStringList& forms, const QStringList& pickedYears, const QStringList& pickedMonths) {
  QString scope;
  const std::optional<QStringList> periods = gstPeriodsToSend(pickedMonths);
  // Picked months take precedence over picked years. Five months with 2024-25 picked read "5
  // months of 2024-25", while up to three are named one by one.
  if (!periods) {
    if (pickedYears.isEmpty())
      scope = QStringLiteral("all years");
    else if (pickedYears.size() == 1)
      scope = pickedYears.front();
    else
      scope = QStringLiteral("%1 years").arg(pickedYears.size());
  } else if (periods->size() > 3) {
    scope = QStringLiteral("%1 months of %2").arg(periods->size()).arg(pickedYears.value(0));
  } else {
    scope = gst_engine::gstPeriodsLabel(*periods);
  }
  QString returns;
  if (forms.size() == 4)
    returns = QStringLiteral("all 4 returns");
  else if (forms.size() == 1)
    returns = gstHubFormName(forms.front());
  else
    returns = QStringLiteral("%1 returns").arg(forms.size());
  return returns + QStringLiteral(" \u00B7 ") + scope;
}

QStringList gstToggleForm(const QStringList& forms, const QString& code) {
  QStringList out = forms;
  if (!out.contains(code)) {
    out << code;
  } else if (out.size() > 1) {
    out.removeAll(code);
  }
  return out;
}
