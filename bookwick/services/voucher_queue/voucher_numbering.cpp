/*
 * Builds GUID-to-name maps from the masters of one or more companies, and decides whether a
 * voucher type needs a typed number. load() removes blank and repeated GUIDs, starts all the
 * fetches, then awaits them in turn and turns each result into an InboxCompanyNames. The book is
 * filled only there and read afterwards through operator[].
 */
#include "services/voucher_queue/voucher_numbering.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "services/api/voucher_masters_api.h"

#include <QSet>
#include <vector>

namespace voucher_queue {
namespace {

QHash<QString, QString> names(const Json& rows, const char* keyCol, const char* nameCol = "name") {
  QHash<QString, QString> out;
  for (const Json& row : rows) {
    const QString key = json::textOf(row, keyCol);
    const QString name = json::textOf(row, nameCol).trimmed();
    // Rows without a key or with a blank name are left out, so a lookup misses instead of finding
    // an empty name. With a repeated key the last row wins.
    if (!key.isEmpty() && !name.isEmpty()) out.insert(key, name);
  }
  return out;
}

}  // namespace

InboxCompanyNames InboxCompanyNames::fromMasters(const VoucherMasters& m) {
  InboxCompanyNames n;
  const QString company = json::textOf(m.company, "company_name").trimmed();
  if (!company.isEmpty()) n.companyName = company;
  n.voucherTypeNames = names(m.voucherTypes, "voucher_type_guid");
  n.ledgerNames = names(m.ledgers, "ledger_guid");
  n.stockItemNames = names(m.stockItems, "stock_item_guid");
  // The same helper with another value column; an item without a unit gets no entry.
  n.stockItemUnits = names(m.stockItems, "stock_item_guid", "base_units");
  return n;
}

QCoro::Task<InboxNameBook> InboxNameBook::load(QStringList companyGuids, Fetch fetch) {
  if (!fetch) fetch = [](QString guid) { return VoucherMastersApi::instance().fetch(std::move(guid)); };
  QStringList unique;
  QSet<QString> seen;
  for (const QString& g : companyGuids)
    if (!g.isEmpty() && !seen.contains(g)) {
      seen.insert(g);
      unique << g;
    }
  // Tasks start when made, so every fetch is under way before the first is awaited.
  std::vector<QCoro::Task<VoucherMasters>> fetches;
  fetches.reserve(unique.size());
  for (const QString& g : unique) fetches.push_back(fetch(g));
  InboxNameBook book;
  for (qsizetype i = 0; i < unique.size(); ++i) {
    std::optional<VoucherMasters> masters;
    QString failure;
    // Caught per company, so one failed fetch does not stop the others from being awaited.
    try {
      masters = co_await std::move(fetches[size_t(i)]);
    } catch (const std::exception& e) {
      failure = errorText(e);
    }
    if (masters)
      book.companies_.insert(unique[i], InboxCompanyNames::fromMasters(*masters));
    else
      vlog::print(QStringLiteral("[inbox] names for %1 could not be read: %2").arg(unique[i], failure));
  }
  co_return book;
}

const InboxCompanyNames* InboxNameBook::operator[](const QString& companyGuid) const {
  const auto it = companies_.constFind(companyGuid);
  // The pointer leads into the book's own hash and must not outlive it.
  return it == companies_.constEnd() ? nullptr : &*it;
}

bool voucherNumberRequired(const std::optional<QString>& numberingMethod) {
  // A missing method becomes an empty text and so counts as automatic.
  const QString m = numberingMethod.value_or(QString()).trimmed().toLower();
  return m == QLatin1String("manual") || m == QLatin1String("automatic (manual override)");
}

QString voucherNumberHint(const std::optional<QString>& numberingMethod) {
  return voucherNumberRequired(numberingMethod) ? QStringLiteral("Required \u2014 type the number")
                                                : QStringLiteral("Automatic \u2014 Tally will number it");
}

}  // namespace voucher_queue
