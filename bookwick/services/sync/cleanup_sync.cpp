/*
 * Removes from the cloud the vouchers that Tally no longer lists, then rebuilds the balances and
 * reports that depended on them. The public entry takes the sync run's flag; runHoldingFlag then
 * reads Tally's GUIDs one financial year at a time, compares them with the cloud's and gives up
 * before the first delete if a year's list is doubtful. A large removal is stopped by an error
 * carrying a token, which the caller passes back to confirm. A note in the preferences records the
 * rebuild owed from before the first delete until rebuild() finishes, so a later run can complete
 * what a failed one left.
 */
#include "services/sync/cleanup_sync.h"

#include "core/clock.h"
#include "core/log.h"
#include "database/database_helper.h"
#include "platform/preferences_store.h"
#include "services/api/cached_api_client.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_access.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally_setup/tally_sync_preflight_service.h"
#include "services/tally/tally_xml_parser.h"
#include "period/date_utils.h"
#include "utils/secure_storage.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Fixed width with the year first, so comparing two of these strings also compares the dates.
QString ymd(const QDate& d) { return d.toString(u"yyyyMMdd"_s); }

// The digits of a stored date ("2023-04-01", "20230401"), when they are exactly a valid yyyyMMdd.
QDate storedDate(const QString& text) {
  QString digits;
  for (const QChar c : text)
    if (c >= u'0' && c <= u'9') digits += c;
  // A value with a time, such as "2023-04-01 10:30", yields twelve digits and so an invalid date.
  return digits.size() == 8 ? QDate::fromString(digits, u"yyyyMMdd"_s) : QDate();
}

QString owedKey(const QString& companyGuid) { return u"sync/rebuild_owed/"_s + companyGuid; }

QString count(qint64 n) { return QLocale(QLocale::English, QLocale::India).toString(n); }

// Checks the shape only: "20231399" passes. That is enough for comparing with window bounds as
// text.
bool isEightDigits(const QString& s) {
  if (s.size() != 8) return false;
  return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString windowLabel(int startYear) {
  // 2023 gives "2023-24" and 1999 gives "1999-00"; the padding keeps the second part at two
  // digits.
  return QString::number(startYear) + u'-' + QString::number((startYear + 1) % 100).rightJustified(2, u'0');
}

QString noVouchersLine(const CleanupWindow& w) {
  return u"[CLEANUP] FY "_s + w.label + u" ("_s + w.from + u'-' + w.to +
         u") returned no vouchers — refusing to treat that as \"all deleted\"."_s;
}

QString noVouchersSentence(const QString& label) {
  return u"Tally returned no vouchers for FY "_s + label +
         u", so nothing was removed. Open that period in Tally and try again."_s;
}

// Shared by the whole program. fillDefaults copies from it when a CleanupSync is built, so
// setEngine affects only objects built afterwards.
CleanupSyncDeps& engineHooks() {
  static CleanupSyncDeps hooks;
  return hooks;
}

// The program's own wiring for every hook the caller left empty.
void fillDefaults(CleanupSyncDeps& d) {
  // Lambdas that use the TallyService capture this pointer too, which keeps a service created here
  // alive as long as they are. When the caller supplies one, this stays empty and the caller must
  // keep that service alive.
  std::shared_ptr<TallyService> ownTally;
  TallyService* tally = d.tally;
  if (!tally) {
    ownTally = std::make_shared<TallyService>();
    tally = ownTally.get();
  }
  AwsSyncService* aws = d.aws ? d.aws : &AwsSyncService::instance();
  // These five hooks have no fallback beyond the engine's. If one is still empty,
  // detectAndDeleteMissingVouchers throws before it takes the run flag.
  if (!d.takeRunFlag) d.takeRunFlag = engineHooks().takeRunFlag;
  if (!d.refreshStockClosing) d.refreshStockClosing = engineHooks().refreshStockClosing;
  if (!d.refreshLedgerClosing) d.refreshLedgerClosing = engineHooks().refreshLedgerClosing;
  if (!d.reports) d.reports = engineHooks().reports;
  if (!d.refreshLedgerBalances) d.refreshLedgerBalances = engineHooks().refreshLedgerBalances;
  if (!d.accessGate)
    d.accessGate = []() -> QCoro::Task<void> {
      auto gate = SyncAccess::requireSyncAccess();
      co_await std::move(gate);
    };
  if (!d.selectedCompany)
    d.selectedCompany = []() -> QCoro::Task<std::optional<Json>> {
      const auto guid = co_await SecureStorage::getSelectedCompanyGuid();
      // An empty result reaches runHoldingFlag as "no company selected", which ends the run with a
      // message instead of an error.
      if (!guid || guid->trimmed().isEmpty()) co_return std::nullopt;
      auto read = DatabaseHelper::instance().getCompanyByGuid(guid->trimmed());
      co_return co_await std::move(read);
    };
  if (!d.preflight)
    d.preflight = [](QString guid, QString name) -> QCoro::Task<void> {
      auto ready = TallySyncPreflightService::instance().ensureSelectedCompanyReady(guid, name);
      co_await std::move(ready);
    };
  if (!d.tallyGuids)
    d.tallyGuids = [tally, ownTally](QString company, QString from, QString to) -> QCoro::Task<QStringList> {
      auto fetch = tally->allVouchersGuidReply(company, from, to);
      const TallyReply reply = co_await std::move(fetch);
      co_return TallyXmlParser::parseVoucherGuidEntries(reply);
    };
  if (!d.tallyVoucherCount)
    d.tallyVoucherCount = [tally, ownTally](QString company, QString from, QString to) -> QCoro::Task<qint64> {
      auto fetch = tally->getVoucherCount(company, from, to);
      co_return co_await std::move(fetch);
    };
  // A coroutine lambda reads its captures from the stored closure, not from its own frame. The
  // closure lives in deps_, so the CleanupSync must outlive the task.
  if (!d.tallyVoucherKeys)
    d.tallyVoucherKeys = [tally, ownTally](QString company, QString from,
                                           QString to, QStringList guids) -> QCoro::Task<QHash<QString, CloudVoucherKey>> {
      QHash<QString, CloudVoucherKey> out;
      // Asks in batches; mid() shortens the last one when fewer GUIDs remain.
      for (qsizetype i = 0; i < guids.size(); i += TallyService::kVoucherBatchSize) {
        auto fetch = tally->fetchVouchersByGuids(company, guids.mid(i, TallyService::kVoucherBatchSize), from, to);
        const QList<Voucher> vouchers = co_await std::move(fetch);
        for (const Voucher& v : vouchers) out.insert(v.voucherGuid, CloudVoucherKey{v.date, v.voucherNumber});
      }
      co_return out;
    };
  if (!d.cloudVouchers) d.cloudVouchers = [aws](QString guid) { return aws->getAllVoucherKeys(guid); };
  if (!d.deleteVouchers)
    d.deleteVouchers = [aws](QStringList guids, QString company) {
      return aws->deleteVouchersByGuids(std::move(guids), std::move(company));
    };
  if (!d.stockItemGuidByName)
    d.stockItemGuidByName = [aws](QString guid) { return aws->getStockItemGuidByNameMap(guid); };
  if (!d.invalidateCompany)
    d.invalidateCompany = [](QString guid) -> QCoro::Task<void> {
      auto drop = CachedApiClient::instance().invalidateForCompany(guid);
      co_await std::move(drop);
    };
}

}  // namespace

// The defaults go into the member, since the parameter has already been moved from.
CleanupSync::CleanupSync(CleanupSyncDeps deps) : deps_(std::move(deps)) { fillDefaults(deps_); }

void CleanupSync::setEngine(CleanupSyncDeps hooks) { engineHooks() = std::move(hooks); }

// Splits the range at each 31 March into windows that touch but do not overlap, so a date falls in
// at most one. From 15 June 2023 to 31 March 2025 gives 20230615 to 20240331 as "2023-24" and
// 20240401 to 20250331 as "2024-25". An invalid or reversed range gives no windows.
QList<CleanupWindow> CleanupSync::buildCleanupWindows(const QDate& start, const QDate& end) {
  QList<CleanupWindow> out;
  if (!start.isValid() || !end.isValid() || end < start) return out;
  for (QDate cursor = start; cursor <= end;) {
    // January to March belong to the year that began the April before: February 2024 gives 2023.
    const int fyStartYear = cursor.month() >= 4 ? cursor.year() : cursor.year() - 1;
    const QDate fyEnd(fyStartYear + 1, 3, 31);
    const QDate last = std::min(end, fyEnd);
    out.append({ymd(cursor), ymd(last), windowLabel(fyStartYear)});
    cursor = last.addDays(1);
  }
  return out;
}

// Expects a lower-case UUID followed by a hyphen and eight more hex digits. Upper-case letters do
// not match, and the whole text must fit.
bool CleanupSync::isTallyVoucherGuid(const QString& text) {
  static const QRegularExpression shape(QRegularExpression::anchoredPattern(
      QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}-[0-9a-f]{8}")));
  return shape.match(text).hasMatch();
}

int CleanupSync::removableWithoutAsking(int cloudVouchersOfYear) {
  // Widened to 64 bits so the product cannot overflow before the division. By the figures in the
  // question to the user, 5% and at most 50, a year of 2000 vouchers has a share of 100, which the
  // cap cuts to 50.
  const int share = int(std::int64_t(cloudVouchersOfYear) * kAskShare / 100);
  return std::min(kAskMax, std::max(kAskMin, share));
}

// No result means nothing is owed. In a result, unset items mean every stock item, while an empty
// list means none, and callers must keep the two apart.
std::optional<OwedRebuild> CleanupSync::owedRebuild(const QString& companyGuid) {
  const std::optional<QString> text = PreferencesStore::instance().text(owedKey(companyGuid));
  if (!text) return std::nullopt;
  // Parsing with exceptions off gives a discarded value for bad text, which then fails the
  // is_object tests below.
  const Json j = Json::parse(text->toStdString(), nullptr, false);
  OwedRebuild owed;
  owed.since = j.is_object() ? json::string(j, "since").value_or(QString()) : QString();
  // An unreadable note still owes a rebuild: of everything, from the books' start.
  if (j.is_object())
    if (const Json* items = json::array(j, "items")) {
      QStringList list;
      for (const Json& g : *items)
        if (g.is_string()) list << QString::fromStdString(g.get<std::string>());
      owed.items = list;
    }
  return owed;
}

// Merges with the stored note rather than replacing it, so the outcome covers both debts.
void CleanupSync::addOwedRebuild(const QString& companyGuid, const OwedRebuild& add) {
  OwedRebuild owed = add;
  if (const auto before = owedRebuild(companyGuid)) {
    // The earlier date wins, and an empty one counts as earliest because it stands for the books'
    // start. A stored 20230610 and a new 20240105 give 20230610; if either is empty, the result is
    // empty.
    if (before->since.isEmpty() || (!owed.since.isEmpty() && before->since < owed.since)) owed.since = before->since;
    // "Every item" on either side absorbs a list on the other; otherwise the lists are joined
    // without duplicates.
    if (!before->items || !owed.items) {
      owed.items.reset();
    } else {
      for (const QString& g : *before->items)
        if (!owed.items->contains(g)) owed.items->append(g);
    }
  }
  Json j = Json::object();
  j["since"] = json::fromQString(owed.since);
  if (owed.items) {
    Json items = Json::array();
    for (const QString& g : *owed.items) items.push_back(json::fromQString(g));
    j["items"] = std::move(items);
  } else {
    // Written as null so that it reads back as "every item"; an empty array would read back as "no
    // items".
    j["items"] = nullptr;
  }
  PreferencesStore::instance().setValue(owedKey(companyGuid), QString::fromStdString(j.dump()));
}

void CleanupSync::clearOwedRebuild(const QString& companyGuid) { PreferencesStore::instance().remove(owedKey(companyGuid)); }

QCoro::Task<CleanupResult> CleanupSync::detectAndDeleteMissingVouchers(Progress progress, QString confirmation) {
  auto gate = deps_.accessGate();
  co_await std::move(gate);
  // Tested before the flag is taken, so a missing hook cannot leave it held.
  if (!deps_.takeRunFlag || !deps_.refreshStockClosing || !deps_.refreshLedgerClosing || !deps_.reports ||
      !deps_.refreshLedgerBalances)
    throw std::logic_error("clean-up needs the sync run's flag, closing refresh, ledger balances and report step");
  auto release = deps_.takeRunFlag();
  // An empty release function means another run holds the flag; nothing has been read or changed
  // at this point.
  if (!release) co_return CleanupResult{0, 0, u"A sync is already running"_s};
  // Gives the flag back on every way out, including an exception from the run. It lives in this
  // frame, so it fires only after the awaited run has ended.
  struct Releaser {
    std::function<void()> fn;
    ~Releaser() { fn(); }
  } releaser{std::move(*release)};
  auto run = runHoldingFlag(std::move(progress), std::move(confirmation));
  co_return co_await std::move(run);
}

namespace {

QString untrustedListSentence(const QString& label) {
  return u"Tally's list for FY "_s + label + u" does not add up, so nothing was removed."_s;
}

QString otherGuidSentence(const QString& label) {
  return u"Tally's list for FY "_s + label +
         u" names a voucher by another GUID than the cloud holds it under, so nothing was removed. Check that "
         u"period in Tally and try again."_s;
}

// A voucher's date and number, compared alike whichever side wrote them.
QString dateAndNumber(const CloudVoucherKey& k) {
  // Brings "2023-04-01" and "20230401" to one form, so number 12 on that day reads "20230401|12"
  // from both sides. A date that cannot be read is compared as trimmed text.
  const QDate d = storedDate(k.date);
  return (d.isValid() ? ymd(d) : k.date.trimmed()) + u'|' + k.number.trimmed();
}

QString malformedListSentence(const QString& label) {
  return u"Tally's list for FY "_s + label +
         u" holds a voucher without a proper GUID, so nothing was removed. Check that period in Tally and try again."_s;
}

// The same set of GUIDs always gives the same confirmation.
QString confirmationOf(QStringList guids) {
  // Sorted because the token must depend on which GUIDs are in the set, not on their order.
  guids.sort();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (const QString& g : guids) {
    hash.addData(g.toUtf8());
    // The separator keeps neighbouring entries apart: without it, "ab" with "c" would hash like
    // "a" with "bc".
    hash.addData(QByteArrayView("\n"));
  }
  return QString::fromLatin1(hash.result().toHex().left(12));
}

// An entry that is not a GUID as Tally writes one is a voucher the list cannot vouch for.
std::optional<QString> cleanupMalformedListRefusal(const CleanupWindow& w, const QStringList& entries) {
  int malformed = 0;
  // Goes through the whole list rather than stopping at the first bad entry, so the log can give
  // the number.
  for (const QString& g : entries)
    if (!CleanupSync::isTallyVoucherGuid(g)) ++malformed;
  if (malformed == 0) return std::nullopt;
  vlog::print(u"[CLEANUP] FY "_s + w.label + u": "_s + QString::number(malformed) +
              u" list entries without a well-formed GUID — nothing removed"_s);
  return malformedListSentence(w.label);
}

// A year's list is trusted only when it holds each voucher once and as many as Tally counts.
std::optional<QString> cleanupCountRefusal(const CleanupWindow& w, const QStringList& entries,
                                           const QSet<QString>& year, qint64 tallyCount) {
  // All three numbers must agree. With 100 entries of which 99 are distinct, the list is refused
  // whether Tally counts 99 or 100. A list cut short fails as well, since its missing vouchers
  // would look deleted.
  if (tallyCount == qint64(year.size()) && year.size() == entries.size()) return std::nullopt;
  vlog::print(u"[CLEANUP] FY "_s + w.label + u": the list holds "_s + QString::number(entries.size()) +
              u" entries ("_s + QString::number(year.size()) + u" distinct), Tally counts "_s +
              QString::number(tallyCount) + u" — nothing removed"_s);
  return untrustedListSentence(w.label);
}

// The cloud's vouchers Tally no longer lists, by year, and how many the cloud holds in each year.
struct CleanupRemovalPlan {
  QStringList toRemove;
  // The earliest date among the vouchers to remove, from which balances must be rebuilt; empty
  // while there are none.
  QString refreshFrom;
  // Counts only vouchers that are both absent from Tally's lists and dated outside the scanned
  // windows.
  int outside = 0;
  // Both lists run parallel to the windows, with one entry for each year.
  QList<int> cloudOfYear;
  QList<QStringList> goneOfYear;
};

CleanupRemovalPlan planCleanupRemovals(const QHash<QString, CloudVoucherKey>& cloud, const QSet<QString>& inTally,
                                       const QList<CleanupWindow>& windows) {
  const int n = int(windows.size());
  CleanupRemovalPlan plan;
  plan.cloudOfYear = QList<int>(n, 0);
  plan.goneOfYear = QList<QStringList>(n);
  // Hash order can differ between runs; sorting keeps the removal order, and so the delete slices,
  // the same for the same data.
  QStringList cloudGuids = cloud.keys();
  std::sort(cloudGuids.begin(), cloudGuids.end());
  const auto yearOf = [&](const QString& date) {
    for (int i = 0; i < n; ++i)
      if (date >= windows[i].from && date <= windows[i].to) return i;
    return -1;
  };
  for (const QString& g : cloudGuids) {
    if (g.isEmpty()) continue;
    const QString date = cloud.value(g).date.trimmed();
    // Tally was asked only about the scanned range: a voucher dated elsewhere (or not at all) was never
    // compared, so its absence from Tally's answer says nothing.
    const int y = isEightDigits(date) ? yearOf(date) : -1;
    // Counted before the Tally test, because the share in removableWithoutAsking is taken of the
    // year's whole cloud holding, not just of what is gone.
    if (y >= 0) ++plan.cloudOfYear[y];
    // inTally joins the lists of the scanned years, so a voucher whose date moved to another
    // scanned year is still found and kept.
    if (inTally.contains(g)) continue;
    if (y < 0) {
      ++plan.outside;
      continue;
    }
    plan.goneOfYear[y].append(g);
    plan.toRemove.append(g);
    if (plan.refreshFrom.isEmpty() || date < plan.refreshFrom) plan.refreshFrom = date;
  }
  return plan;
}

// More than a year's share goes only with the confirmation of exactly this set.
void askBeforeRemovingMany(const CleanupRemovalPlan& plan, const QList<CleanupWindow>& windows,
                           const QString& confirmation) {
  // Judged year by year, so a large loss in one year is not hidden by many intact vouchers in
  // others.
  QStringList tooMany;
  for (int i = 0; i < int(windows.size()); ++i)
    if (plan.goneOfYear[i].size() > CleanupSync::removableWithoutAsking(plan.cloudOfYear[i]))
      tooMany << count(plan.goneOfYear[i].size()) + u" of the "_s + count(plan.cloudOfYear[i]) +
                     u" vouchers of FY "_s + windows[i].label;
  // The token covers the full removal, not just the years over the limit. If the set changes
  // between the question and the answer, the tokens differ and the user is asked again.
  const QString planned = confirmationOf(plan.toRemove);
  if (tooMany.isEmpty() || confirmation == planned) return;
  const QString question = u"Tally no longer lists "_s + tooMany.join(u", "_s) +
                           u" that the cloud holds. That is more than a clean-up removes without asking (5% of a "
                           u"year, at most 50 vouchers). Remove them from the cloud?"_s;
  vlog::print(u"[CLEANUP] asking before removing "_s + QString::number(plan.toRemove.size()) + u" vouchers"_s);
  throw CleanupNeedsConfirmationError(question, planned);
}

}  // namespace

QCoro::Task<CleanupResult> CleanupSync::runHoldingFlag(Progress progress, QString confirmation) {
  // Refers to progress in this frame. rebuild() receives a copy of the lambda, which stays valid
  // because it is awaited here.
  const auto report = [&](double f, const QString& m) {
    if (progress) progress(f, m);
  };
  auto readCompany = deps_.selectedCompany();
  const std::optional<Json> row = co_await std::move(readCompany);
  const QString guid = row ? json::trimmedString(*row, "company_guid") : QString();
  const QString name = row ? json::trimmedString(*row, "company_name") : QString();
  if (guid.isEmpty() || name.isEmpty())
    co_return CleanupResult{0, 0, u"No company is selected, so there was nothing to check."_s};

  const QDate today = Clock::instance().nowUtc().toLocalTime().date();
  QDate start = row ? storedDate(json::trimmedString(*row, "starting_from")) : QDate();
  // Without a usable start date only the current financial year is scanned; older cloud vouchers
  // then count as outside and stay.
  if (!start.isValid()) start = DateUtils::getFyStartDate(today);
  // Reaches to the end of the year rather than today, so vouchers dated ahead within it are
  // compared too.
  const QDate end = DateUtils::getFyEndDate(today);
  const QString scanFrom = ymd(start);
  const QString scanTo = ymd(end);

  // Comes before the first read from Tally; if it throws, the run ends with nothing removed.
  auto ready = deps_.preflight(guid, name);
  co_await std::move(ready);

  const QList<CleanupWindow> windows = buildCleanupWindows(start, end);
  // Happens when the stored start lies after the end of the current financial year.
  if (windows.isEmpty()) co_return CleanupResult{0, 0, u"This company has no period to check yet."_s};

  QSet<QString> inTally;
  const int n = int(windows.size());
  // Kept per year for the check on changed GUIDs below; a skipped year's entry stays empty.
  QList<QStringList> listed(n);
  // The cloud's vouchers, read once: after the years' lists, or at the first year Tally lists nothing.
  std::optional<QHash<QString, CloudVoucherKey>> cloud;
  // Dereferences cloud, so it may be called only once the cloud's vouchers have been read.
  const auto cloudHoldsIn = [&](const CleanupWindow& w) {
    for (const CloudVoucherKey& k : *cloud) {
      const QString date = k.date.trimmed();
      if (isEightDigits(date) && date >= w.from && date <= w.to) return true;
    }
    return false;
  };
  for (int i = 0; i < n; ++i) {
    const CleanupWindow& w = windows[i];
    // Reading the lists fills the first 70% of the bar: the third of four years reports 0.7 * 2 /
    // 4 = 0.35.
    report(0.7 * i / n, u"Reading FY "_s + w.label + u" from Tally ("_s + QString::number(i + 1) + u" of "_s +
                            QString::number(n) + u")…"_s);
    auto read = deps_.tallyGuids(name, w.from, w.to);
    const QStringList entries = co_await std::move(read);
    // An empty reply alone cannot tell an unused year from a failed reading, so the cloud's
    // holding decides.
    if (entries.isEmpty()) {
      if (!cloud) {
        auto cloudRead = deps_.cloudVouchers(guid);
        cloud = co_await std::move(cloudRead);
      }
      // A year neither holds a voucher of (one after the books end) has nothing to remove.
      if (!cloudHoldsIn(w)) {
        vlog::print(u"[CLEANUP] FY "_s + w.label + u" ("_s + w.from + u'-' + w.to +
                    u"): no vouchers in Tally nor in the cloud — nothing to check"_s);
        continue;
      }
      vlog::print(noVouchersLine(w));
      // Ends the whole run, not just this year. Deletes start only after all the lists are in, so
      // years already read lose nothing either.
      co_return CleanupResult{0, 0, noVouchersSentence(w.label)};
    }
    if (const auto refusal = cleanupMalformedListRefusal(w, entries)) co_return CleanupResult{0, 0, *refusal};
    const QSet<QString> year(entries.cbegin(), entries.cend());
    // A separate request, so the list is measured against a number that does not come from the
    // list itself.
    auto counted = deps_.tallyVoucherCount(name, w.from, w.to);
    const qint64 tallyCount = co_await std::move(counted);
    if (const auto refusal = cleanupCountRefusal(w, entries, year, tallyCount))
      co_return CleanupResult{0, 0, *refusal};
    listed[i] = entries;
    inTally.unite(year);
  }

  report(0.72, u"Reading what the cloud is holding…"_s);
  if (!cloud) {
    auto cloudRead = deps_.cloudVouchers(guid);
    cloud = co_await std::move(cloudRead);
  }
  const CleanupRemovalPlan plan = planCleanupRemovals(*cloud, inTally, windows);
  const QStringList& toRemove = plan.toRemove;
  const QString& refreshFrom = plan.refreshFrom;
  const QList<QStringList>& goneOfYear = plan.goneOfYear;

  // A voucher about to go whose date and number Tally lists under a GUID the cloud does not hold may be
  // the same voucher under a GUID gone wrong in the reply: nothing of that year is removed.
  for (int i = 0; i < n; ++i) {
    // A year with nothing to remove needs no check, which saves a request to Tally.
    if (goneOfYear[i].isEmpty()) continue;
    QStringList unknown;
    // GUIDs that Tally lists and the cloud lacks: either vouchers not yet sent or known ones under
    // a changed GUID. Dates and numbers are fetched for these alone.
    for (const QString& g : listed[i])
      if (!cloud->contains(g)) unknown.append(g);
    if (unknown.isEmpty()) continue;
    auto keysRead = deps_.tallyVoucherKeys(name, windows[i].from, windows[i].to, unknown);
    const QHash<QString, CloudVoucherKey> keys = co_await std::move(keysRead);
    QSet<QString> listedKeys;
    for (const CloudVoucherKey& k : keys) listedKeys.insert(dateAndNumber(k));
    // If the cloud's g1 is about to go as "20230410|57" and Tally lists an unknown g2 with the
    // same date and number, the run stops before its first delete.
    for (const QString& g : goneOfYear[i])
      if (listedKeys.contains(dateAndNumber(cloud->value(g)))) {
        vlog::print(u"[CLEANUP] FY "_s + windows[i].label + u": the cloud's voucher "_s + g +
                    u" is listed by Tally under another GUID (same date and number) — nothing removed"_s);
        co_return CleanupResult{0, 0, otherGuidSentence(windows[i].label)};
      }
  }
  if (plan.outside > 0)
    vlog::print(u"[CLEANUP] "_s + QString::number(plan.outside) + u" cloud vouchers dated outside "_s + scanFrom +
                u"-"_s + scanTo + u" left alone"_s);

  // A rebuild a failed run still owes is done now, with or without anything to remove.
  const std::optional<OwedRebuild> owedBefore = owedRebuild(guid);
  if (toRemove.isEmpty()) {
    if (owedBefore) {
      auto again = rebuild(guid, name, *owedBefore, scanFrom, report);
      co_await std::move(again);
    }
    report(1.0, u"Nothing to remove"_s);
    // The second number is how many distinct vouchers Tally listed, not how many the cloud holds.
    co_return CleanupResult{0, int(inTally.size()), std::nullopt};
  }

  // Must stay ahead of the note and the deletes: when it throws, nothing has been changed, and a
  // rebuild owed from before remains noted.
  askBeforeRemovingMany(plan, windows, confirmation);

  // From the first delete on, the rebuild is owed until it is done.
  addOwedRebuild(guid, OwedRebuild{refreshFrom, std::nullopt});
  const int total = int(toRemove.size());
  QSet<QString> movedItems;
  bool itemsUnknown = false;
  for (int done = 0; done < total; done += kDeleteSlice) {
    // Moves from 0.75 towards 0.80 as slices finish; rebuild() carries on at 0.82.
    report(0.75 + 0.05 * done / total, u"Removing "_s + QString::number(total) + u" deleted vouchers…"_s);
    // Marked before the delete (one whose answer was lost may still have removed vouchers): the next
    // incremental run compares every month with Tally and sends back whatever Tally still holds.
    SyncService::noteVouchersRemoved(guid);
    auto del = deps_.deleteVouchers(toRemove.mid(done, kDeleteSlice), guid);
    const std::optional<QSet<QString>> moved = co_await std::move(del);
    // One slice without an item list is enough to make the rebuild cover every item, since its
    // moved items would otherwise be missed.
    if (moved)
      movedItems.unite(*moved);
    else
      itemsUnknown = true;
  }
  OwedRebuild owed{refreshFrom, std::nullopt};
  if (!itemsUnknown) {
    QStringList items(movedItems.begin(), movedItems.end());
    std::sort(items.begin(), items.end());
    owed.items = items;
  }
  // The exact items replace the "every item" placeholder written before the deletes, keeping what an
  // earlier run still owed.
  clearOwedRebuild(guid);
  if (owedBefore) addOwedRebuild(guid, *owedBefore);
  addOwedRebuild(guid, owed);
  // Read back to get the merged debt, which may start earlier or cover more items than this run's
  // own.
  const std::optional<OwedRebuild> all = owedRebuild(guid);
  auto rebuilt = rebuild(guid, name, all ? *all : owed, scanFrom, report);
  co_await std::move(rebuilt);
  report(1.0, u"Clean Up complete"_s);
  co_return CleanupResult{total, int(inTally.size()), std::nullopt};
}

// Refreshes stock closing, then ledger closing, ledger balances and reports, each awaited before
// the next. A throw on the way leaves the note in place, so a later run repeats the rebuild.
QCoro::Task<void> CleanupSync::rebuild(QString guid, QString name, OwedRebuild owed, QString reportsFrom,
                                       Progress report) {
  // An empty date means from the start of the scanned range. Balances start at this date, while
  // reports are rebuilt from reportsFrom.
  const QString since = owed.since.isEmpty() ? reportsFrom : owed.since;
  QStringList items;
  if (!owed.items) {
    auto mapRead = deps_.stockItemGuidByName(guid);
    const QHash<QString, QString> byName = co_await std::move(mapRead);
    // A set, because two names may lead to the same GUID and one refresh of it is enough.
    QSet<QString> all;
    for (const QString& g : byName)
      if (!g.trimmed().isEmpty()) all.insert(g.trimmed());
    items = QStringList(all.begin(), all.end());
    vlog::print(u"[CLEANUP] the delete did not report which stock items moved — refreshing all "_s +
                QString::number(items.size()) + u" items from "_s + since);
  } else {
    items = *owed.items;
  }
  std::sort(items.begin(), items.end());

  report(0.82, u"Rebuilding stock closing balances…"_s);
  auto stock = deps_.refreshStockClosing(guid, name, items, since);
  co_await std::move(stock);
  report(0.88, u"Rebuilding ledger closing balances…"_s);
  auto ledgers = deps_.refreshLedgerClosing(guid, name, since);
  co_await std::move(ledgers);
  auto balances = deps_.refreshLedgerBalances(guid, name);
  co_await std::move(balances);
  report(0.93, u"Rebuilding reports…"_s);
  // Fits the report step's own 0 to 1 into the rest of the bar: 0.5 shows as 0.96 and 1 as 0.99,
  // leaving 1.0 for the caller's closing message.
  auto reports = deps_.reports(guid, name, reportsFrom, [&](double f, QString m) { report(0.93 + 0.06 * f, m); });
  co_await std::move(reports);
  // The debt is settled only here, once the balances and reports have been rebuilt.
  clearOwedRebuild(guid);
  // Comes after the rebuild, so that cached answers are not dropped and then filled again from
  // half-rebuilt figures.
  auto drop = deps_.invalidateCompany(guid);
  co_await std::move(drop);
}
