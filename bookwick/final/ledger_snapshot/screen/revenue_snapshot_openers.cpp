/*
 * Opens the revenue snapshot page and the group ledger page for the sales or purchase side. The
 * door function is the entry for loosely typed properties: it settles which api to use, then
 * either opens the ledger or group it was given or has the company's root group looked up in the
 * directory. Both ways meet in openFinalRevenueSnapshot(), which checks the row and pushes the
 * page. The openers beneath the door let their exceptions pass, and the door turns them into a
 * notice.
 */
#include "final/ledger_snapshot/screen/revenue_snapshot_openers.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace {

QString pickSentence(const RevenueSide& side) {
  return side.purchase ? QStringLiteral("Choose a purchase ledger or the Purchase Accounts group.")
                       : QStringLiteral("Choose a sales ledger or the Sales Accounts group.");
}

}  // namespace

// The row's kind and the flag for this side have to agree. A row of kind "ledger" with only the
// group flag is refused, and so is a sales ledger offered to the purchase side.
void checkRevenueRow(const RevenueSide& side, const FinalHomeSearchRow& row) {
  if (row.companyGuid.isEmpty() || row.entityGuid.isEmpty()) throw FormatError(pickSentence(side));
  const bool ledgerFlag = side.purchase ? row.isPurchaseLedger : row.isSalesLedger;
  const bool groupFlag = side.purchase ? row.isPurchaseGroup : row.isSalesGroup;
  const bool ok = (row.kind == QLatin1String("ledger") && ledgerFlag) || (row.kind == QLatin1String("group") && groupFlag);
  if (!ok) throw FormatError(pickSentence(side));
}

// Finds the company's single root group for this side and returns it as if it had been picked in
// the search. The directory is taken whole or not at all: one row that does not fit fails the
// lookup, even when the group itself is there.
FinalHomeSearchRow revenueRootGroupRow(const RevenueSide& side, const Json& directory, const QString& companyGuid) {
  const QString root = QString::fromLatin1(side.rootGroup);
  const Json& rows = json::member(directory, "rows");
  if (!rows.is_array()) throw FormatError(side.sentence("Accounts group could not be read."));
  std::vector<const Json*> groups;
  for (const Json& row : rows) {
    // Each row must belong to the company, have a non-empty guid, name the expected root group and
    // be a ledger or a group. A group must also be the root itself, with guid equal to root_guid;
    // ledgers are exempt from that test.
    const bool ok = row.is_object() && json::textIs(row, "company_guid", companyGuid) && json::member(row, "guid").is_string() &&
                    !json::textAt(row, "guid").isEmpty() && json::textIs(row, "root_group", root) &&
                    json::oneOf(json::member(row, "entity_kind"), {"ledger", "group"}) &&
                    (!json::textIs(row, "entity_kind", QStringLiteral("group")) ||
                     json::equals(json::member(row, "guid"), json::member(row, "root_guid")));
    if (!ok) throw FormatError(side.sentence("directory does not match this company."));
    // Pointers are enough here, as the directory is not changed and outlives this function's use
    // of them.
    if (json::textIs(row, "entity_kind", QStringLiteral("group"))) groups.push_back(&row);
  }
  // No group and several groups are refused alike, because there would be no single one to open.
  if (groups.size() != 1 || !json::member(*groups[0], "name").is_string())
    throw FormatError(QStringLiteral("Choose a company with one ") + root + QStringLiteral(" root group."));
  // The kind and the side's group flag are both filled in, so the row passes checkRevenueRow()
  // later.
  FinalHomeSearchRow picked;
  picked.companyGuid = companyGuid;
  picked.kind = QStringLiteral("group");
  picked.entityGuid = json::textAt(*groups[0], "guid");
  picked.label = json::textAt(*groups[0], "name");
  picked.subtitle = root;
  (side.purchase ? picked.isPurchaseGroup : picked.isSalesGroup) = true;
  return picked;
}

QCoro::Task<QVariant> openFinalRevenueSnapshot(Navigator& navigator, std::shared_ptr<const RevenueLedgerApi> api,
                                               QString companyName, FinalHomeSearchRow row, QString fromDate, QString toDate) {
  const RevenueSide& side = api->side();
  // Runs before anything is pushed, so a row of the wrong class throws and no page appears.
  checkRevenueRow(side, row);
  // One period service for the page and every page opened from it.
  const auto dateApi = std::make_shared<FinalDateApi>(api->rpc());
  declareLedgerSnapshotScreenIds();
  QVariantMap p{{QStringLiteral("companyGuid"), row.companyGuid}, {QStringLiteral("fromDate"), fromDate},
                {QStringLiteral("toDate"), toDate},               {QStringLiteral("companyName"), companyName},
                {QStringLiteral("ledgerName"), row.label},        {QStringLiteral("revenueApi"), QVariant::fromValue(api)},
                {QStringLiteral("dateApi"), QVariant::fromValue(dateApi)}};
  // Only one of the two keys is passed, and which one it is tells a group from a ledger.
  p.insert(row.kind == QLatin1String("group") ? QStringLiteral("groupGuid") : QStringLiteral("ledgerGuid"), row.entityGuid);
  auto pushing = navigator.push(side.purchase ? ScreenIds::purchaseSnapshotPage : ScreenIds::salesSnapshotPage, p);
  co_return co_await std::move(pushing);
}

QCoro::Task<QVariant> openFinalRevenueGroupSnapshot(Navigator& navigator, std::shared_ptr<const RevenueLedgerApi> api,
                                                    QString companyGuid, QString companyName, QString fromDate, QString toDate,
                                                    QPointer<QObject> context, bool watchContext) {
  const RevenueSide& side = api->side();
  // An api without a route of its own reads the directory over the cloud route.
  const CallRoutePtr route = api->rpc() ? api->rpc() : cloudRoute();
  auto reading = route->call(QString::fromLatin1(side.directoryCall), Json{{"company_guid", json::toStd(companyGuid)}});
  const Json directory = co_await std::move(reading);
  if (!directory.is_object()) throw FormatError(side.sentence("Accounts group could not be read."));
  const FinalHomeSearchRow row = revenueRootGroupRow(side, directory, companyGuid);
  // The directory read can take a while. With watchContext set, a context destroyed in the
  // meantime ends the opening with an empty result and no page; otherwise a null context is
  // ignored.
  if (watchContext && !context) co_return QVariant();
  auto opening = openFinalRevenueSnapshot(navigator, std::move(api), std::move(companyName), row, std::move(fromDate),
                                          std::move(toDate));
  co_return co_await std::move(opening);
}

QCoro::Task<QVariant> openFinalRevenueGroupLedger(Navigator& navigator, const RevenueSide& side, QString companyName,
                                                  std::shared_ptr<FinalDateApi> dateApi, QString groupName, CallRoutePtr rpc,
                                                  RevenueGroupScope scope) {
  declareLedgerSnapshotScreenIds();
  QVariantMap p{{QStringLiteral("companyGuid"), scope.companyGuid}, {QStringLiteral("groupGuid"), scope.groupGuid},
                {QStringLiteral("fromDate"), scope.fromDate},       {QStringLiteral("toDate"), scope.toDate},
                {QStringLiteral("companyName"), companyName},       {QStringLiteral("groupName"), groupName},
                {QStringLiteral("dateApi"), QVariant::fromValue(dateApi)}};
  // The key is left out when there is no route, so the page never receives an "rpc" entry holding
  // a null pointer.
  if (rpc) p.insert(QStringLiteral("rpc"), QVariant::fromValue(rpc));
  auto pushing = navigator.push(side.purchase ? ScreenIds::purchaseGroupLedger : ScreenIds::salesGroupLedger, p);
  co_return co_await std::move(pushing);
}

QCoro::Task<QVariant> openRevenueSnapshotDoor(const RevenueSide& side, bool group, QVariantMap p) {
  auto api = p.value(QStringLiteral("revenueApi")).value<std::shared_ptr<const RevenueLedgerApi>>();
  // An api for the other side is not used: it would read sales for a purchase page or the reverse.
  // A new one for the right side is built on the route found in the properties.
  if (!api || api->side().purchase != side.purchase) {
    const CallRoutePtr route = ledger_figures::routeFrom(p);
    api = side.purchase ? std::shared_ptr<const RevenueLedgerApi>(std::make_shared<const PurchaseLedgerApi>(route))
                        : std::make_shared<const SalesLedgerApi>(route);
  }
  const QString company = p.value(QStringLiteral("companyGuid")).toString();
  const QString companyName = p.value(QStringLiteral("companyName")).toString();
  const QString from = ledger_figures::firstText(p, {"fromYmd", "fromDate"});
  const QString to = ledger_figures::firstText(p, {"toYmd", "toDate"});
  // Kept outside the try block because C++ does not allow co_await inside a catch handler, and the
  // notice below has to be awaited.
  QString refusal;
  try {
    // A group request without a "groupGuid" key means the root group, whose guid has to be looked
    // up first. A request with the key skips the directory read.
    if (group && !p.contains(QStringLiteral("groupGuid"))) {
      auto opening = openFinalRevenueGroupSnapshot(Navigator::instance(), api, company, companyName, from, to);
      // Awaited inside the try block, so a failure while the directory is read or the page is
      // opened reaches the handlers below.
      co_return co_await std::move(opening);
    }
    // Home search and the question router checked the row's class before they named this id.
    FinalHomeSearchRow row;
    // The kind and its matching flag are set here from the same arguments, so checkRevenueRow()
    // can refuse this row only for an empty company or entity guid.
    row.companyGuid = company;
    row.kind = group ? QStringLiteral("group") : QStringLiteral("ledger");
    row.entityGuid = p.value(group ? QStringLiteral("groupGuid") : QStringLiteral("ledgerGuid")).toString();
    row.label = ledger_figures::firstText(p, {"ledgerName", "label"});
    (side.purchase ? (group ? row.isPurchaseGroup : row.isPurchaseLedger) : (group ? row.isSalesGroup : row.isSalesLedger)) = true;
    auto opening = openFinalRevenueSnapshot(Navigator::instance(), api, companyName, row, from, to);
    co_return co_await std::move(opening);
  } catch (const FormatError& e) {
    // A FormatError already carries a sentence for the user, which is shown unchanged.
    refusal = e.userMessage();
    vlog::print(QStringLiteral("[REVENUE] snapshot not opened: ") + refusal);
  } catch (const std::exception& e) {
    // The directory could not be read at all: logged with its cause, told as the unreadable directory.
    vlog::print(QStringLiteral("[REVENUE] snapshot not opened: ") + QString::fromUtf8(e.what()));
    refusal = side.sentence("Accounts group could not be read.");
  }
  declareHomeScreenIds();
  // The notice is titled after the entry that was asked for, one of four by side and by group or
  // ledger, not after the page that would have been pushed.
  const QString id = side.purchase ? (group ? ScreenIds::purchaseGroupSnapshot : ScreenIds::purchaseLedgerSnapshot)
                                   : (group ? ScreenIds::salesGroupSnapshot : ScreenIds::salesLedgerSnapshot);
  auto notice = Navigator::instance().showNotice(ScreenRegistry::titleFor(id), refusal);
  co_await std::move(notice);
  // After a refusal the caller gets an empty value, not an exception.
  co_return QVariant();
}
