/*
 * Keeps one process-wide record of the open sample company and clears sample companies out of the
 * local database, the stored selection and the in-memory app state. restore() binds the selection
 * hook first, then either runs exit() or just clears the record. Once bound, a selection change
 * leads to applySelectedGuid(), which ends demo mode and drops the sample rows unless exit() is
 * already doing that work. Paths that change rows keep one order: write the database, reload the
 * list through refreshCompanyList(), then bump the list version.
 */
#include "app_state/demo_mode.h"

#include "core/async.h"
#include "core/log.h"
#include "core/value_notifier.h"
#include "database/database_helper.h"
#include "platform/preferences_store.h"
#include "app_state/app_state.h"
#include "period/date_utils.h"
#include "utils/secure_storage.h"

#include <nlohmann/json.hpp>

namespace {

struct DemoState {
  // Written only through setActive(), which also tells listeners.
  std::optional<DemoCompany> active;
  // True while exit() runs, so a selection change made meanwhile does not start a second clean-up.
  bool exiting = false;
  bool bound = false;
};

DemoState& demoState() {
  static DemoState s;
  return s;
}

QString booksToDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Goes back one year from the financial year holding d, so the books cover the previous year too:
// a start in 2026 gives "2025-04-01".
QString booksFromDate(const QDate& d) {
  return QStringLiteral("%1-04-01").arg(DateUtils::getFyStartDate(d).year() - 1, 4, 10, QLatin1Char('0'));
}

// The second year keeps two digits across a century: 2025 gives "FY 2025-26", 2099 gives "FY
// 2099-00".
QString yearLabel(int y) { return QStringLiteral("FY %1-%2").arg(y).arg((y + 1) % 100, 2, 10, QLatin1Char('0')); }

QList<AppCompany> toCompanies(const QList<Json>& rows) {
  QList<AppCompany> out;
  for (const Json& r : rows) out << AppCompany::fromMap(r);
  return out;
}

// Clears the exiting flag however exit ends.
struct ExitingFlag {
  ExitingFlag() { demoState().exiting = true; }
  ~ExitingFlag() { demoState().exiting = false; }
};

}  // namespace

DemoModeNotifier& DemoMode::isActiveNotifier() {
  static DemoModeNotifier n;
  return n;
}

std::optional<DemoCompany> DemoMode::active() { return demoState().active; }
bool DemoMode::isActive() { return demoState().active.has_value(); }

void DemoMode::setActive(std::optional<DemoCompany> demo) {
  // The second test runs only when both sides agree on having a value, so reading the active
  // record there is valid whenever demo holds one. The comparison has to come before the move
  // below empties demo.
  const bool changed = demoState().active.has_value() != demo.has_value() ||
                       (demo && demoState().active->companyGuid != demo->companyGuid);
  demoState().active = std::move(demo);
  // Sent after the record is stored, so a listener that calls active() reads the new value.
  // Setting the same GUID again replaces the record silently.
  if (changed) Q_EMIT isActiveNotifier().changed();
}

QCoro::Task<void> DemoMode::enter() {
  vlog::print(QStringLiteral("[DemoMode] not entered: no sample books on the computer app"));
  co_return;
}

QCoro::Task<bool> DemoMode::openIfNoBooks() { co_return false; }

std::optional<DemoCompany> DemoMode::byGuid(const std::optional<QString>& guid) {
  if (!guid) return std::nullopt;
  for (const DemoCompany& d : demoCatalogue())
    if (d.companyGuid == *guid) return d;
  return std::nullopt;
}

std::optional<AppCompany> DemoMode::firstToOpen(const QList<AppCompany>& companies) {
  for (const AppCompany& c : companies)
    if (!isSampleCompanyGuid(c.companyGuid)) return c;
  if (!companies.isEmpty()) return companies.first();
  return std::nullopt;
}

QList<Json> DemoMode::withoutSamples(const QList<Json>& rows) {
  QList<Json> out;
  for (const Json& r : rows) {
    // at() throws on a missing key, so the field is checked first; a row without a usable GUID is
    // tested as an empty one.
    const QString guid =
        json::field(r, "company_guid") == json::Field::Present ? json::textForm(r.at("company_guid")) : QString();
    if (!isSampleCompanyGuid(guid)) out << r;
  }
  return out;
}

Json DemoMode::localRowFor(const DemoCompany& demo, const std::optional<QString>& accountId) {
  // Read once, so both ends of the range come from the same day even around midnight.
  const QDate t = DateUtils::today();
  const QString from = booksFromDate(t);
  Json row = Json::object();
  row["company_guid"] = json::fromQString(demo.companyGuid);
  // Without an account the column is an explicit null, not an empty text.
  row["account_id"] = accountId ? json::fromQString(*accountId) : Json(nullptr);
  row["master_id"] = 0;
  row["alter_id"] = 0;
  row["company_name"] = json::fromQString(demo.companyName);
  row["reserved_name"] = nullptr;
  row["starting_from"] = json::fromQString(from);
  row["ending_at"] = json::fromQString(booksToDate(t));
  row["books_from"] = json::fromQString(from);
  row["books_beginning_from"] = json::fromQString(from);
  row["country"] = "India";
  row["currency_name"] = "?";
  row["base_currency_name"] = nullptr;
  row["is_deleted"] = 0;
  row["is_selected"] = 0;
  return row;
}

// The key is the prefix plus the normalised, trimmed, lower-case e-mail, so each user has a
// separate opt-out. With no stored e-mail the empty text goes through the same steps.
QCoro::Task<QString> DemoMode::optOutKey() {
  const std::optional<QString> stored = co_await SecureStorage::getUserEmail();
  const QString email = stored.value_or(QString());
  co_return QStringLiteral("sample_books_dismissed_") +
      SecureStorage::normalizeUserIdentifier(email).trimmed().toLower();
}

void DemoMode::bindToSelection() {
  // A second connection would run the handler twice for each change, so binding happens once per
  // process.
  if (demoState().bound) return;
  demoState().bound = true;
  SecureStorage::setCompanyGuidHook(&DemoMode::applySelectedGuid);
  TextNotifier* n = &SecureStorage::selectedCompanyGuidNotifier();
  QObject::connect(n, &TextNotifier::changed, n,
                   [n] { launchAndLog(applySelectedGuid(n->value().value_or(QString())), QStringLiteral("[DEMO] ")); });
}

QCoro::Task<void> DemoMode::applySelectedGuid(QString guid) {
  Q_UNUSED(guid);  // any new selection ends demo mode
  // The record is cleared before the first wait below, so when the hook and the signal both report
  // one change, the second call stops here.
  if (!isActive()) co_return;
  setActive(std::nullopt);
  if (!demoState().exiting) co_await dropSampleHandles();
}

// Failures are logged and not passed on, so the selection change that led here still goes through.
QCoro::Task<void> DemoMode::dropSampleHandles() {
  try {
    co_await DatabaseHelper::instance().deleteCompanyRows(kSampleCompanyGuids());
    const auto account = co_await SecureStorage::getSelectedAccountId();
    co_await refreshCompanyList(account);
    SecureStorage::bumpCompaniesListVersion();
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[DEMO] sample handles not dropped on exit: ") + errorText(e));
  }
}

QCoro::Task<QList<AppCompany>> DemoMode::refreshCompanyList(std::optional<QString> accountId) {
  const QList<Json> rows = co_await DatabaseHelper::instance().getCompaniesForAccount(accountId);
  const QList<AppCompany> companies = toCompanies(rows);
  AppState::setCompanies(companies);
  co_return companies;
}

QCoro::Task<void> DemoMode::restore() {
  // Bound before the first wait, so a selection made while the stored GUID is being read is not
  // missed.
  bindToSelection();
  const auto stored = co_await SecureStorage::getSelectedCompanyGuid();
  if (stored && isSampleCompanyGuid(*stored)) {
    co_await exit();
  } else {
    setActive(std::nullopt);
  }
}

QCoro::Task<void> DemoMode::exit() {
  // Lives in the coroutine's frame, so the flag stays set across every wait below and is cleared
  // even when a step throws.
  ExitingFlag flag;
  // A failed opt-out write is only logged: it must not keep the user inside the samples. Failures
  // in the later steps do reach the caller.
  try {
    const QString key = co_await optOutKey();
    PreferencesStore::instance().setValue(key, true);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[DemoMode] opt-out flag not written: ") + errorText(e));
  }
  co_await DatabaseHelper::instance().deleteCompanyRows(kSampleCompanyGuids());
  const auto account = co_await SecureStorage::getSelectedAccountId();
  const QList<AppCompany> companies = co_await refreshCompanyList(account);
  // Taken from the list reloaded after the delete, so the pick reflects the rows that remain; an
  // empty list gives no selection and an empty stored GUID.
  const std::optional<AppCompany> first = companies.isEmpty() ? std::nullopt : std::optional(companies.first());
  const QString firstGuid = first ? first->companyGuid : QString();
  co_await SecureStorage::saveCompanyGuid(firstGuid);
  AppState::setSelectedCompany(first);
  setActive(std::nullopt);
  SecureStorage::bumpCompaniesListVersion();
}

// Writes the sample's row when it is missing or out of date, then makes it the selected company.
// Failures are logged only, so a caller must check the selection itself, as ensureSelected() does.
QCoro::Task<void> DemoMode::ensureLocalRow(DemoCompany demo) {
  try {
    DatabaseHelper& db = DatabaseHelper::instance();
    std::optional<Json> row = co_await db.getCompanyByGuid(demo.companyGuid);
    const QDate t = DateUtils::today();
    // A missing or null column reads as empty, so it counts as a difference instead of throwing.
    const auto text = [](const Json& r, const char* key) {
      return json::field(r, key) == json::Field::Present ? json::textForm(r.at(key)) : QString();
    };
    // The range ends today, so a row goes stale daily: one written on 2026-05-10 ends that day and
    // is rewritten on 2026-05-11.
    const bool stale =
        row && (text(*row, "company_name") != demo.companyName || text(*row, "starting_from") != booksFromDate(t) ||
                text(*row, "ending_at") != booksToDate(t));
    if (!row || stale) {
      const auto account = co_await SecureStorage::getSelectedAccountId();
      co_await db.upsertCompanyRow(localRowFor(demo, account));
      // Read back so that the selection below is built from what the database now holds.
      row = co_await db.getCompanyByGuid(demo.companyGuid);
      co_await refreshCompanyList(account);
      SecureStorage::bumpCompaniesListVersion();
      vlog::print(QStringLiteral("[DemoMode] %1 local handle for %2")
                      .arg(stale ? QStringLiteral("refreshed") : QStringLiteral("wrote"), demo.companyName));
    }
    const auto& selected = AppState::selectedCompany();
    if (row && (!selected || selected->companyGuid != demo.companyGuid)) {
      AppState::setSelectedCompany(AppCompany::fromMap(*row));
      vlog::print(QStringLiteral("[DemoMode] selection corrected to ") + demo.companyName);
    }
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[DemoMode] could not write local handle row: ") + errorText(e));
  }
}

// Tries the database row first; if the sample is still not selected, it builds the same row in
// memory and selects that without storing it.
QCoro::Task<void> DemoMode::ensureSelected(DemoCompany demo) {
  co_await ensureLocalRow(demo);
  const auto& selected = AppState::selectedCompany();
  if (selected && selected->companyGuid == demo.companyGuid) co_return;
  std::optional<QString> account;
  // The account only fills one column, so a failed read leaves it null and the fallback goes on.
  try {
    account = co_await SecureStorage::getSelectedAccountId();
  } catch (const std::exception&) {
  }
  const AppCompany company = AppCompany::fromMap(localRowFor(demo, account));
  AppState::setSelectedCompany(company);
  QList<AppCompany> companies = AppState::companies();
  // Checked by GUID so that a sample already in the list is not added twice.
  const bool listed = std::any_of(companies.begin(), companies.end(),
                                  [&](const AppCompany& c) { return c.companyGuid == company.companyGuid; });
  if (!listed) {
    companies << company;
    AppState::setCompanies(companies);
  }
  vlog::print(QStringLiteral("[DemoMode] selection forced to %1 (no local row available)").arg(demo.companyName));
}

// Names the two years that booksFromDate() spans: a current year starting in 2026 gives "FY
// 2025-26 and FY 2026-27".
QString DemoMode::periodLabel() {
  const int f = DateUtils::getFyStartDate(DateUtils::today()).year();
  return yearLabel(f - 1) + QStringLiteral(" and ") + yearLabel(f);
}

QString DemoMode::booksRangeLabelAsOf(const QDate& date) {
  const int n = DateUtils::getFyStartDate(date).year();
  // A range needs a year after 2021: 2026 gives "FY 2021-22 to FY 2026-27", while 2021 gives just
  // "FY 2021-22".
  if (n > 2021) return yearLabel(2021) + QStringLiteral(" to ") + yearLabel(n);
  return yearLabel(n);
}

QString DemoMode::booksRangeLabel() { return booksRangeLabelAsOf(DateUtils::today()); }

QString DemoMode::bannerText() {
  const auto a = active();
  if (!a) return QString();
  return QStringLiteral("Sample data — ") + a->companyName + QStringLiteral(" · ") + periodLabel() +
         QStringLiteral(". Not a real client.");
}
