/*
 * Works out what the inbox shows for one stored voucher, reading no database. The state comes from
 * weighing this PC's own status against the cloud's, and the same decision says whether this PC
 * may write the voucher. The view is then built in steps that depend on each other: entry lines,
 * item lines, the sales line made from the items, the party, and last the totals over the finished
 * lines.
 */
#include "services/voucher_inbox/inbox_voucher_view.h"

#include "core/clock.h"

#include <cmath>

namespace voucher_inbox {

using voucher_queue::InboxCompanyNames;
using voucher_queue::QueueNewMaster;
using voucher_queue::VoucherQueuePayload;

namespace {

constexpr qint64 kStaleClaimMs = 15 * 60 * 1000;

// Absent and unreadable text both give nothing, so a caller sees one "time unknown" case.
std::optional<QDateTime> isoTime(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QDateTime t = QDateTime::fromString(*text, Qt::ISODateWithMs);
  if (!t.isValid()) return std::nullopt;
  return t;
}

// Used where the cloud's word does not settle the matter. Both results are writable, and a local
// status other than "failed" reads as waiting.
InboxState failedOrWaiting(const LocalInboxVoucher& row) {
  InboxState s;
  s.writable = true;
  if (row.localStatus == QLatin1String("failed")) {
    s.status = InboxStatus::failed;
    s.error = row.errorMessage;
  }
  return s;
}

// Finds a master the voucher itself asks to be created. The pointer is into the payload's own
// list, so it is valid only while that payload lives unchanged.
const QueueNewMaster* madeMaster(const VoucherQueuePayload& p, const QString& guid) {
  const auto ref = QueueNewMaster::refOf(guid);
  if (!ref) return nullptr;
  for (const QueueNewMaster& m : p.newMasters)
    if (m.ref == *ref) return &m;
  return nullptr;
}

std::optional<QString> lookUp(const QHash<QString, QString>* names, const QString& guid) {
  if (!names) return std::nullopt;
  const auto it = names->constFind(guid);
  if (it == names->constEnd()) return std::nullopt;
  return *it;
}

}  // namespace

double roundTo2(double v) { return std::round(v * 100.0) / 100.0; }

// The order of the tests is the rule: a local success wins over whatever the cloud says, even
// "cancelled" or "missing".
InboxState inboxStateFor(const LocalInboxVoucher& row, const std::optional<QString>& thisPc) {
  InboxState s;
  if (row.localStatus == QLatin1String("success")) {
    s.status = InboxStatus::posted;
    s.postedHere = true;
    return s;
  }
  // An empty id must not count as this PC, or it would match a row whose claimant is also empty.
  const bool mine = thisPc && !thisPc->isEmpty() && row.cloudClaimedBy == *thisPc;
  if (!row.cloudStatus || *row.cloudStatus == QLatin1String("queued")) return failedOrWaiting(row);
  const QString& cloud = *row.cloudStatus;
  if (cloud == QLatin1String("posted")) {
    s.status = InboxStatus::posted;
    if (const auto t = isoTime(row.cloudPostedAt)) s.eventTime = t->toLocalTime();
    return s;
  }
  if (cloud == QLatin1String("cancelled")) {
    s.status = InboxStatus::cancelled;
    return s;
  }
  if (cloud == QLatin1String("failed")) {
    s.status = InboxStatus::failed;
    s.writable = true;
    s.error = row.cloudError ? row.cloudError : row.errorMessage;
    return s;
  }
  if (cloud == QLatin1String("missing")) {
    if (!row.heldHere) {
      s.status = InboxStatus::gone;
      return s;
    }
    return failedOrWaiting(row);
  }
  const bool claimWord = cloud == QLatin1String("fetched") || cloud == QLatin1String("posting");
  const bool heldFetch = cloud == QLatin1String("fetched") && row.heldHere;
  // A "fetched" voucher held here stays writable whoever claimed it, but "posting" by another PC
  // blocks it even then.
  if (claimWord && !mine && !heldFetch) {
    s.status = InboxStatus::elsewhere;
    s.claimStatus = cloud;
    const auto claimed = isoTime(row.cloudClaimedAt);
    // An unknown claim time counts as stale. A claim made at 10:00:00 turns stale at 10:15:00
    // exactly, since 900000 ms meets the limit.
    s.staleClaim = !claimed || claimed->toUTC().msecsTo(Clock::instance().nowUtc().toUTC()) >= kStaleClaimMs;
    if (claimed) s.eventTime = claimed->toLocalTime();
    return s;
  }
  // This PC's own claims end here, and so does a cloud word not tested above.
  return failedOrWaiting(row);
}

bool InboxVoucherView::balanced() const {
  const double diff = std::fabs(debitTotal - creditTotal);
  return !std::isnan(diff) && diff < 0.01;
}

InboxVoucherView InboxVoucherView::of(const LocalInboxVoucher& row, const voucher_queue::InboxNameBook& book,
                                      const std::optional<QString>& thisPc) {
  InboxVoucherView v;
  v.row = row;
  v.state = inboxStateFor(row, thisPc);
  const InboxCompanyNames* names = book[row.companyGuid];
  const VoucherQueuePayload& p = row.payload;

  // The voucher's new masters are tried before the company's names.
  const auto ledgerName = [&](const QString& guid) -> std::optional<QString> {
    if (const QueueNewMaster* m = madeMaster(p, guid)) return m->name;
    return lookUp(names ? &names->ledgerNames : nullptr, guid);
  };

  for (const auto& e : p.entries) v.lines.push_back(InboxLine{ledgerName(e.ledgerGuid), e.isDebit, e.amount, {}});

  for (const auto& item : p.items) {
    InboxItemLine line;
    std::optional<QString> unit;
    if (const QueueNewMaster* m = madeMaster(p, item.stockItemGuid)) {
      line.name = m->name;
      unit = m->unit;
    } else {
      line.name = lookUp(names ? &names->stockItemNames : nullptr, item.stockItemGuid);
      unit = lookUp(names ? &names->stockItemUnits : nullptr, item.stockItemGuid);
    }
    if (unit) {
      const QString u = unit->trimmed();
      if (!u.isEmpty() && u.compare(QLatin1String("not applicable"), Qt::CaseInsensitive) != 0) line.unit = u;
    }
    line.qty = item.qty;
    line.rate = item.rate;
    // Each line is rounded before summing, so the sum agrees with the amounts shown: two lines of
    // 3 × 0.125 give 0.38 + 0.38 = 0.76, not 0.75.
    line.amount = roundTo2(item.qty * item.rate);
    v.itemLines.push_back(line);
  }

  if (!v.itemLines.empty()) {
    double items = 0;
    for (const auto& l : v.itemLines) items += l.amount;
    items = roundTo2(items);
    std::optional<size_t> partyAt;
    if (p.partyLedgerGuid)
      for (size_t i = 0; i < p.entries.size(); ++i)
        if (p.entries[i].ledgerGuid == *p.partyLedgerGuid) {
          partyAt = i;
          break;
        }
    if (partyAt && p.salesLedgerGuid && !p.salesLedgerGuid->isEmpty()) {
      const qsizetype n = qsizetype(v.itemLines.size());
      const QString note = n == 1 ? QStringLiteral("from 1 item line") : QStringLiteral("from %1 item lines").arg(n);
      // The index found in the entries also fits the lines, because one line was added per entry
      // in the same order. The sales line takes the side opposite the party: with the party at
      // debit 118 and tax at credit 18, items of 100 go in as a credit and both sides reach 118.
      v.lines.insert(v.lines.begin() + std::ptrdiff_t(*partyAt) + 1,
                     InboxLine{ledgerName(*p.salesLedgerGuid), !v.lines[*partyAt].debit, items, note});
    }
  }

  if (p.partyLedgerGuid && !p.partyLedgerGuid->isEmpty()) {
    v.party = ledgerName(*p.partyLedgerGuid);
    // The buyer's name typed on the voucher stands in when the party's ledger has no known name.
    if (!v.party && p.party && p.party->buyerName && !p.party->buyerName->trimmed().isEmpty())
      v.party = p.party->buyerName->trimmed();
  } else {
    const InboxLine* pick = nullptr;
    for (const auto& l : v.lines)
      if (l.debit) {
        pick = &l;
        break;
      }
    // With no party ledger given, the first debit line names the party, or the very first line
    // when none is a debit.
    if (!pick && !v.lines.empty()) pick = &v.lines.front();
    if (pick) v.party = pick->name;
  }

  if (names) {
    v.typeName = lookUp(&names->voucherTypeNames, p.voucherTypeGuid);
    v.companyName = names->companyName;
  }
  if (p.voucherNumber && !p.voucherNumber->trimmed().isEmpty()) v.number = p.voucherNumber->trimmed();

  double debit = 0, credit = 0;
  // Must run after the sales line is inserted, or an invoice would lack its items' value on one
  // side.
  for (const auto& l : v.lines) (l.debit ? debit : credit) += l.amount;
  v.debitTotal = roundTo2(debit);
  v.creditTotal = roundTo2(credit);
  return v;
}

}  // namespace voucher_inbox
