/*
 * Keeps the state behind the phone sales page and the explore and sales-decline pages reached from
 * it. Each state object stores the company and period it is given and turns a tap into a screen id
 * with properties for services_.search.open; a tap on a ranked row shows an entity snapshot
 * instead. Which screen a door leads to is decided in phone_sales, not here. setInputs has to come
 * before the opening calls, which read the stored company, and on the dashboard setServices has to
 * come before setInputs, because the repository takes its route there.
 */
#include "screens/mobile/phone_sales_pages.h"

#include "kits/report/onb_fmt.h"
#include "kits/report/onb_remote_db.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/recent_sales.h"
#include "screens/mobile/sales_entity_sheet.h"

#include <QDate>
#include <QDateTime>
#include <QQmlEngine>

namespace {

// Yields yyyyMMdd text, or an empty text when the value is absent or unreadable. Compact text must
// name a real date, so 20240230 gives an empty text, while 2024-04-01T10:30:00 goes through the
// ISO parse and gives 20240401.
QString ymdOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyyMMdd"));
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date().toString(QStringLiteral("yyyyMMdd"));
  const QString t = v.toString();
  if (QDate::fromString(t, QStringLiteral("yyyyMMdd")).isValid()) return t;
  const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
  return iso.isValid() ? iso.date().toString(QStringLiteral("yyyyMMdd")) : QString();
}

}  // namespace

PhoneSalesServices PhoneSalesServices::defaults() {
  PhoneSalesServices s;
  s.search = SalesSearchServices::defaults();
  return s;
}

// ---- the page ----

PhoneSalesDashboardState::PhoneSalesDashboardState(QObject* parent) : ScreenState(parent) {}

void PhoneSalesDashboardState::setInputs(const QString& companyGuid, const QString& companyName, const QVariant& fromDate,
                                         const QVariant& toDate) {
  const QString from = ymdOf(fromDate), to = ymdOf(toDate);
  // The deck takes its own default period unless both dates are given.
  const bool both = !from.isEmpty() && !to.isEmpty();
  if (companyGuid == companyGuid_ && repository_ && fromYmd_ == (both ? from : QString())) return;
  companyGuid_ = companyGuid;
  companyName_ = companyName;
  // A single date is dropped: a from of 20240401 with no to leaves both texts empty.
  fromYmd_ = both ? from : QString();
  toYmd_ = both ? to : QString();
  // Bindings can still hold the old repository until inputsChanged is emitted below, so it is
  // deleted on a later pass of the event loop rather than at once.
  if (repository_) repository_->deleteLater();
  repository_ = new OnbSalesRepository(std::make_shared<OnbRemoteDb>(companyGuid, services_.deckRpc, services_.deckRpc), this);
  // The page is the parent and deletes the repository; explicit C++ ownership keeps the QML engine
  // from collecting it as garbage.
  QQmlEngine::setObjectOwnership(repository_, QQmlEngine::CppOwnership);
  // Emitted last, because bindings on the five properties that share this signal may read them
  // again during the emit.
  Q_EMIT inputsChanged();
}

// Takes the deck's dates as arguments instead of fromYmd_ and toYmd_, which are empty while the
// deck runs on its own default period.
SalesPageScope PhoneSalesDashboardState::scope(const QString& fromYmd, const QString& toYmd) const {
  return {companyGuid_, companyName_, phone_sales::periodOf(fromYmd, toYmd)};
}

void PhoneSalesDashboardState::openDecline(const QString& fromYmd, const QString& toYmd) {
  services_.search.open(ScreenIds::phoneSalesDecline, phone_sales::scopeProperties(scope(fromYmd, toYmd)));
}

void PhoneSalesDashboardState::openExplore(const QString& section, const QString& fromYmd, const QString& toYmd) {
  const auto s = phone_sales::sectionNamed(section);
  // An unknown section name opens nothing.
  if (!s) return;
  const SalesDestination d = phone_sales::sectionOpening(*s, scope(fromYmd, toYmd));
  services_.search.open(d.screenId, d.properties);
}

void PhoneSalesDashboardState::openRankedRow(const QString& kind, const QVariantMap& row, const QString& fromYmd,
                                             const QString& toYmd) {
  SalesSearchEntity e;
  // Any kind other than "item" or "place" is treated as a customer. Keys missing from the row give
  // empty texts below.
  e.kind = kind == u"item" ? OnbSalesFinderKind::item : kind == u"place" ? OnbSalesFinderKind::place : OnbSalesFinderKind::customer;
  e.name = row.value(QStringLiteral("label")).toString();
  e.key = row.value(QStringLiteral("key")).toString();
  e.ledgerGuid = row.value(QStringLiteral("ledgerGuid")).toString();
  // A place's sheet reads the place itself, not the top level.
  if (e.kind == OnbSalesFinderKind::place) e.path = row.value(QStringLiteral("path")).toStringList();
  e.canOpen = true;
  showSalesEntitySnapshot(services_.search, companyGuid_, companyName_, e, phone_sales::periodOf(fromYmd, toYmd));
}

// The casts pick the card's type; a null pointer or another type of object is ignored. The card
// gets the services as they are at this moment, so setServices on the page must come first.
void PhoneSalesDashboardState::serve(QObject* cardState) const {
  if (auto* search = qobject_cast<SalesSearchSectionState*>(cardState)) search->setServices(services_.search);
  if (auto* recent = qobject_cast<RecentSalesCardState*>(cardState)) recent->setServices(services_.search);
}

// ---- an explore page ----

SalesExplorePageState::SalesExplorePageState(QObject* parent)
    : ScreenState(parent),
      questions_(new KeyedListModel<SalesExploreRow>({{"rowKey", &SalesExploreRow::key},
                                                      {"number", &SalesExploreRow::number},
                                                      {"label", &SalesExploreRow::label}},
                                                     [](const SalesExploreRow& r) { return r.key; }, this)) {}

void SalesExplorePageState::setInputs(const QString& page, const QString& companyGuid, const QString& companyName,
                                      const QString& fromYmd, const QString& toYmd) {
  scope_ = {companyGuid, companyName, phone_sales::periodOf(fromYmd, toYmd)};
  // "markets" and "directory" are not sections and are matched first; a name that is neither these
  // nor a section falls back to performance.
  if (page == u"markets") rows_ = phone_sales::marketsRows();
  else if (page == u"directory") rows_ = phone_sales::directoryRows();
  else rows_ = phone_sales::sectionRows(phone_sales::sectionNamed(page).value_or(SalesExploreSection::performance));
  std::vector<SalesExploreRow> rows;
  for (std::size_t i = 0; i < rows_.questions.size(); ++i) {
    // Two digits padded with zero: index 0 gives "01", index 9 gives "10".
    const QString number = QStringLiteral("%1").arg(int(i) + 1, 2, 10, QLatin1Char('0'));
    // Without a view key the row is keyed by its place, such as sales-explore-door-01, so the same
    // key stands for different questions on different pages.
    const QString key = i < rows_.viewKeys.size() ? rows_.viewKeys[i] : QStringLiteral("sales-explore-door-") + number;
    rows.push_back({key, number, rows_.questions[i].label});
  }
  questions_->setRows(rows);
  Q_EMIT inputsChanged();
}

QString SalesExplorePageState::periodText() const { return OnbFmt::window(scope_.period.from, scope_.period.to); }

void SalesExplorePageState::open(int index) {
  // The index is a place in rows_.questions, the same order in which setInputs numbered the rows.
  // A door with no destination yet leaves the tap without effect.
  if (index < 0 || index >= int(rows_.questions.size())) return;
  if (const auto d = phone_sales::doorDestination(rows_.questions[std::size_t(index)], scope_))
    services_.search.open(d->screenId, d->properties);
}

// ---- the sales-decline page ----

SalesDeclinePageState::SalesDeclinePageState(QObject* parent) : ScreenState(parent) {}

void SalesDeclinePageState::setInputs(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                                      const QString& toYmd) {
  scope_ = {companyGuid, companyName, phone_sales::periodOf(fromYmd, toYmd)};
  Q_EMIT inputsChanged();
}

void SalesDeclinePageState::select(int view) {
  // The range check also keeps the shift below within the bits of the mask.
  if (view < 0 || view >= int(phone_sales::declineViews().size())) return;
  selected_ = view;
  // Bits are only added, so a view once selected stays marked as built. From the initial mask 2
  // (view 1), selecting view 2 gives 6 and then view 0 gives 7.
  builtMask_ |= 1 << view;
  Q_EMIT selectedChanged();
}

QString SalesDeclinePageState::question(int view) const {
  const auto& views = phone_sales::declineViews();
  return view >= 0 && view < int(views.size()) ? views[std::size_t(view)].question : QString();
}

// False both for an index out of range and for a view that has only the not-available row.
bool SalesDeclinePageState::hasQuestion(int view) const {
  const auto& views = phone_sales::declineViews();
  return view >= 0 && view < int(views.size()) && !views[std::size_t(view)].questionId.isEmpty();
}

void SalesDeclinePageState::openQuestion() {
  const SalesDestination d = phone_sales::declineQuestion(scope_);
  services_.search.open(d.screenId, d.properties);
}

QString SalesDeclinePageState::periodLine() const {
  return OnbFmt::window(scope_.period.from, scope_.period.to) + QStringLiteral(" · compared with the same dates last year");
}

// A label's place in this list is the view number that select, question and hasQuestion take.
QStringList SalesDeclinePageState::labels() const {
  QStringList out;
  for (const auto& v : phone_sales::declineViews()) out << v.label;
  return out;
}
