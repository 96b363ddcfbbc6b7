#pragma once
// The inbox page's words and small decisions, as plain functions: status labels, the filter, the counts,
// the fetch and write sentences, the subtitle, a voucher's callout, and the new-masters section's texts.
#include "services/voucher_inbox/inbox_voucher_view.h"
#include "services/voucher_inbox/mobile_voucher_inbox_service.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace voucher_inbox_page {

using voucher_inbox::InboxStatus;
using voucher_inbox::InboxVoucherView;

enum class Filter { all, failed, waiting, posted };

// One count per status, in the order waiting, elsewhere, failed, posted, cancelled, gone.
struct StatusTally {
  std::array<int, 6> counts{};
  int of(InboxStatus s) const { return counts[std::size_t(s)]; }
  StatusTally add(InboxStatus s) const {
    StatusTally t = *this;
    ++t.counts[std::size_t(s)];
    return t;
  }
};
StatusTally tallyOf(const std::vector<InboxVoucherView>& views);

int statusRank(InboxStatus s);
bool passes(Filter f, InboxStatus s);
QString statusLabel(InboxStatus s);
// "amber", "red", "green" or "grey".
QString statusHue(InboxStatus s);

QString fetchedSentence(const std::vector<InboxVoucherView>& views);
QString writeSentence(const voucher_inbox::WriteResult& r);
// `lastChecked` in local time; `today` the local date now.
QString subtitle(bool haveCompany, const std::optional<QString>& companyName, const std::optional<QDateTime>& lastChecked,
                 QDate today);
QString listEmptyTitle(bool haveCompany, bool anyRows, Filter f);
QString listEmptyText(bool haveCompany, bool anyRows);
QString namesMissingNote(int companies);

// "—" when absent, empty or no date and time; else dd-Mon-yyyy HH:mm in local time.
QString when(const std::optional<QString>& stored);
// "—" when absent or empty, else the period label (dd-Mon-yyyy for eight digits).
QString formatVoucherDate(const std::optional<QString>& ymd);
// 2 reads "2", 2.5 reads "2.5".
QString shortNumber(double v);

struct Callout {
  QString hue;
  QString icon;
  QString title;
  QString text;
  // A failed voucher's recorded error (Tally's own line), shown under the text; empty otherwise.
  QString tallyLine;
  bool offersTakeOver = false;
};
Callout calloutFor(const InboxVoucherView& v);
// Null when balanced, else the red line under the ledger lines.
std::optional<QString> imbalanceLine(const InboxVoucherView& v);

// The new-masters section.
QString newMasterRefusalText(const QString& reason);
QString masterVoucherDate(const QString& text);
QString masterFacts(const voucher_queue::QueueNewMaster& m);
QString masterChipText(const std::optional<voucher_inbox::NewMasterState>& s);
QString masterChipHue(const std::optional<voucher_inbox::NewMasterState>& s);

}  // namespace voucher_inbox_page
