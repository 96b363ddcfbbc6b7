/*
 * Builds a fixed menu of report rows, groups them into sections for the list, and opens the tapped
 * row's screen. The constructor fills the model once from sections(), which folds the flat items()
 * list into groups. A tap comes back through open() as a row key, which is looked up in a fresh
 * items() list and turned into a screen id with its arguments. The key is therefore the link
 * between what is drawn and what opens. The page, card and tile colours are worked out on each
 * read from the app's brightness, and themeChanged tells the view to read them again.
 */
#include "mobile_analytics_screen.h"

#include "app_state/app_state.h"
#include "models/report_model.h"
#include "models/voucher_kind.h"
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "kits/base/app_brightness.h"

namespace mobile_analytics {

namespace {
// These texts are both the headings shown and the values that group the rows, and the section's
// objectName is made from them too, so rewording one changes all three.
const QString kFinancial = QStringLiteral("Financial Reports");
const QString kBooks = QStringLiteral("Account Books");
const QString kGst = QStringLiteral("GST");

Target reportView(ReportType type) {
  return {ScreenIds::reportView, {{QStringLiteral("reportType"), report_type::toString(type)}}};
}

// Makes a row key from its title: each run of letters and digits is joined by one hyphen, and
// everything between is dropped. "Profit & Loss A/c" gives "reports-profit-loss-a-c".
QString keyFor(const QString& title) {
  QString key = QStringLiteral("reports");
  // Starting as if a gap had been seen puts the hyphen between "reports" and the first word. A
  // trailing symbol adds nothing, since the hyphen is written only when a letter or digit follows.
  bool gap = true;
  for (const QChar c : title.toLower()) {
    if (c.isLetterOrNumber()) {
      if (gap) key += QLatin1Char('-');
      key += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return key;
}
}  // namespace

QString iconForVoucher(const QString& name) {
  // Shared by the "Receipt" kind and the fallback at the end, so a kind added without its own
  // drawing still gets an icon.
  static const QString receipt = QStringLiteral("M6 3h12v18l-2-1.5-2 1.5-2-1.5-2 1.5-2-1.5L6 21z M9 7h6 M9 11h6 M9 15h4");
  if (name == QLatin1String("Payment")) return QStringLiteral("M3 6h18v12H3z M3 10h18 M7 15h4");
  if (name == QLatin1String("Receipt")) return receipt;
  if (name == QLatin1String("Contra")) return QStringLiteral("M4 8h15 M15 4l4 4-4 4 M20 16H5 M9 12l-4 4 4 4");
  if (name == QLatin1String("Sales")) return QStringLiteral("M6 3h12v18H6z M9 8h6 M9 12h6 M9 16h4");
  if (name == QLatin1String("Purchase"))
    return QStringLiteral("M3 4h2l2.4 10.5h10.1L20 7H6.3 M9 19.5a1 1 0 1 0 0 .1 M17 19.5a1 1 0 1 0 0 .1");
  if (name == QLatin1String("Journal"))
    return QStringLiteral("M5 4h12a2 2 0 0 1 2 2v14H7a2 2 0 0 1-2-2z M5 18a2 2 0 0 1 2-2h12 M9 8h6 M9 11h6");
  if (name == QLatin1String("Debit Note")) return QStringLiteral("M6 3h9l4 4v14H6z M15 3v4h4 M12 10v7 M9 14l3 3 3-3");
  if (name == QLatin1String("Credit Note")) return QStringLiteral("M6 3h9l4 4v14H6z M15 3v4h4 M12 17v-7 M9 13l3-3 3 3");
  return receipt;
}

QList<AnalyticsItem> items() {
  QList<AnalyticsItem> rows{
      {kFinancial, QStringLiteral("Profit & Loss A/c"), QStringLiteral("Income, expenses & profitability"),
       QStringLiteral("M3 19h4v-4h4v-4h4V7h5 M17 4l3 3-3 3"), {},
       [] { return Target{ScreenIds::profitLoss, {}}; }},
      {kFinancial, QStringLiteral("Balance Sheet"), QStringLiteral("Assets, liabilities & capital"),
       QStringLiteral("M3 9l9-5 9 5z M5 9v9 M9.5 9v9 M14.5 9v9 M19 9v9 M3 20h18"), {},
       [] { return reportView(ReportType::balanceSheet); }},
      {kFinancial, QStringLiteral("Trial Balance"), QStringLiteral("Trial Balance figures"),
       QStringLiteral("M12 4v16 M8 20h8 M5 7h14 M5 7l-3 6a3 3 0 0 0 6 0z M19 7l-3 6a3 3 0 0 0 6 0z"), {},
       [] { return reportView(ReportType::trialBalance); }},
  };
  for (const VoucherKind& kind : VoucherKind::all()) {
    // The kind is captured by value, so the row's target keeps its own copy after the loop has
    // moved on.
    rows.append({kBooks, kind.title, std::nullopt, iconForVoucher(kind.name), {}, [kind] {
                   return Target{ScreenIds::voucherList, {{QStringLiteral("voucherKind"), kind.toMap()}}};
                 }});
  }
  rows.append({kGst, QStringLiteral("GST Returns"), QStringLiteral("Books vs Portal and downloads"),
               QStringLiteral("M6 3h9l4 4v14H6z M15 3v4h4 M9.5 17l5-6 M10 11.5h.01 M14 16.5h.01"), {}, [] {
                 // With no company selected the screen still opens, with all three arguments
                 // empty; a company without a GST number leaves just that one empty.
                 const auto& company = AppState::selectedCompany();
                 return Target{ScreenIds::gstPhoneHome,
                               {{QStringLiteral("companyGuid"), company ? company->companyGuid : QString()},
                                {QStringLiteral("companyName"), company ? company->companyName : QString()},
                                {QStringLiteral("gstin"), company ? company->gsttin.value_or(QString()) : QString()}}};
               }});
  // Keys are set after the last append so that they cover each row. Titles must stay distinct once
  // reduced to a key, because open() stops at the first match.
  for (AnalyticsItem& row : rows) row.key = keyFor(row.title);
  return rows;
}

}  // namespace mobile_analytics

MobileAnalyticsScreenState::MobileAnalyticsScreenState(QObject* parent) : ScreenState(parent) {
  sectionsModel_ = new KeyedListModel<MobileReportSection>(
      {{"label", &MobileReportSection::label},
       {"objectName", &MobileReportSection::objectName},
       {"rows", [](const MobileReportSection& s) {
          QVariantList out;
          for (const MobileReportRow& r : s.rows)
            out << QVariantMap{{QStringLiteral("title"), r.title},
                               {QStringLiteral("subtitle"), r.subtitle},
                               {QStringLiteral("hasSubtitle"), r.hasSubtitle},
                               {QStringLiteral("icon"), r.icon},
                               {QStringLiteral("key"), r.key}};
          return out;
        }}},
      [](const MobileReportSection& r) { return r.label; }, this);
  sectionsModel_->setRows(sections());

  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &MobileAnalyticsScreenState::themeChanged);
}

std::vector<MobileReportSection> MobileAnalyticsScreenState::sections() const {
  std::vector<MobileReportSection> out;
  std::vector<MobileReportRow> rows;
  QString section;
  // Ends the section being gathered. The first call comes before any section has begun and does
  // nothing. "Financial Reports" becomes the objectName "reportsSection_FinancialReports".
  auto close = [&] {
    if (section.isEmpty()) return;
    QString name = QStringLiteral("reportsSection_") + section;
    out.push_back({section, name.remove(QLatin1Char(' ')), std::move(rows)});
    // The rows were just moved out, and clearing puts the vector in a known empty state before the
    // next section fills it.
    rows.clear();
  };
  for (const auto& item : mobile_analytics::items()) {
    // A new section begins whenever the name changes, so rows of one section must stay next to
    // each other in items(). Split apart, they would make two sections with the same label, which
    // is also the model's key.
    if (item.section != section) {
      close();
      section = item.section;
    }
    rows.push_back({item.title, item.subtitle.value_or(QString()), item.subtitle.has_value(), item.icon, item.key});
  }
  // The loop closes a section only when the next one starts, so the last one is closed here.
  close();
  return out;
}

bool MobileAnalyticsScreenState::dark() const { return AppBrightness::instance().dark(); }
QColor MobileAnalyticsScreenState::pageColor() const { return QColor::fromRgba(dark() ? 0xFF121218 : 0xFFF7F8FA); }
QColor MobileAnalyticsScreenState::cardColor() const { return QColor::fromRgba(dark() ? 0xFF1E1E2A : 0xFFFFFFFF); }
QColor MobileAnalyticsScreenState::tileColor() const { return QColor::fromRgba(dark() ? 0xFF1E3A5F : 0xFFEBF5FF); }

// An unknown key opens nothing. The target is run here and not when the list was built, so its
// arguments are those of the moment of the tap.
void MobileAnalyticsScreenState::open(const QString& key) {
  for (const auto& item : mobile_analytics::items()) {
    if (item.key != key) continue;
    const mobile_analytics::Target target = item.target();
    Navigator::instance().open(target.screenId, target.properties);
    return;
  }
}
