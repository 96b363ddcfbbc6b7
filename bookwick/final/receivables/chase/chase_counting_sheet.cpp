/*
 * Puts into words how one customer's bills were counted and opens the result as a sheet. The map
 * is built without any dialog, and the coroutine hands it to the host as the view's "sheet"
 * property.
 */
#include "final/receivables/chase/chase_counting_sheet.h"

#include "final/receivables/chase/chase_texts.h"
#include "kits/base/dialog_host.h"

#include <QVariantList>
#include <nlohmann/json.hpp>

namespace chase {

QVariantMap countingSheet(const Json& row, bool tapHint) {
  QVariantList buckets;
  const std::vector<Json> bills = asMaps(at(row, "supporting_bills"));
  for (Bucket b : availableBuckets(row)) {
    // Each available bucket gets its entry even when no bill falls into it; the caption is then
    // made from an empty list.
    std::vector<Json> in;
    for (const Json& bill : bills)
      if (billInBucket(bill, b)) in.push_back(bill);
    buckets << QVariantMap{{QStringLiteral("bucket"), bucketName(b)},
                           {QStringLiteral("tone"), bucketTone(row, b)},
                           {QStringLiteral("label"), bucketLabel(b)},
                           {QStringLiteral("caption"), bucketCaption(b, in)}};
  }
  const std::optional<BasisLine> basis = basisLine(row);
  const QString source = countingSource(row);
  return {{QStringLiteral("name"), text(at(row, "customer"))},
          {QStringLiteral("source"), source.isEmpty() ? QString() : QStringLiteral("Source: ") + source},
          {QStringLiteral("basisHtml"), basis ? basis->html : QString()},
          {QStringLiteral("buckets"), buckets},
          {QStringLiteral("hint"), tapHint ? QStringLiteral("Tap the customer to see the bills and amounts.") : QString()}};
}

// Takes the row by value, so the coroutine owns a copy and the reply it came from may be replaced
// while the sheet is open. Without a host it ends at once.
QCoro::Task<void> showCountingSheet(DialogHost* host, Json row, bool tapHint) {
  if (!host) co_return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/Chase/ChaseCountingSheet.qml"));
  request.properties = {{QStringLiteral("sheet"), countingSheet(row, tapHint)}};
  auto opened = host->open(std::move(request));
  co_await std::move(opened);
}

}  // namespace chase
