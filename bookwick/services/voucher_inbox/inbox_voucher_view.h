#pragma once
// What the inbox shows of one stored voucher: one state out of this PC's and the cloud's words (and
// whether this PC may write it now), and the voucher with names in place of GUIDs. Pure: no database, no
// network; the current time comes from the installed clock.
#include "services/voucher_inbox/local_voucher_inbox_service.h"
#include "services/voucher_queue/voucher_numbering.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

namespace voucher_inbox {
Q_NAMESPACE

enum class InboxStatus { waiting, elsewhere, failed, posted, cancelled, gone };
Q_ENUM_NS(InboxStatus)

struct InboxState {
  InboxStatus status = InboxStatus::waiting;
  bool writable = false;
  bool staleClaim = false;  // elsewhere: the other PC's claim is 15 minutes old or of unknown age
  bool postedHere = false;
  std::optional<QString> claimStatus;  // elsewhere: "fetched" or "posting"
  std::optional<QDateTime> eventTime;  // local time: the cloud's posting, or the other PC's claim
  std::optional<QString> error;        // failed: the reason
};

// This PC's id: CloudVoucherQueueService::thisPcId, fetched once by the caller.
InboxState inboxStateFor(const LocalInboxVoucher& row, const std::optional<QString>& thisPc);

struct InboxLine {
  std::optional<QString> name;
  bool debit = false;
  double amount = 0;
  std::optional<QString> note;
};

struct InboxItemLine {
  std::optional<QString> name;
  double qty = 0;
  std::optional<QString> unit;
  double rate = 0;
  double amount = 0;  // qty × rate to two decimals
};

// Halves away from zero.
double roundTo2(double v);

struct InboxVoucherView {
  LocalInboxVoucher row;
  InboxState state;
  std::optional<QString> typeName;
  std::optional<QString> number;
  std::optional<QString> party;
  std::optional<QString> companyName;
  std::vector<InboxLine> lines;  // an invoice's sales line inserted after the party's
  std::vector<InboxItemLine> itemLines;
  double debitTotal = 0;
  double creditTotal = 0;

  bool balanced() const;
  static InboxVoucherView of(const LocalInboxVoucher& row, const voucher_queue::InboxNameBook& book,
                             const std::optional<QString>& thisPc = std::nullopt);
};

}  // namespace voucher_inbox
