#pragma once
// The supplier question pages as rows: each page's controls and its body made from a checked reply, the frame
// around them (payables_view::laneFrame), and what their taps do. Taps are host actions: "asOn", "days"
// (arg: the day count), "otherDays", "retry", "open" (arg: a row key the host looks up in `Built::taps`'
// inputs), "ledger" (arg: the ledger guid). The period controls are rows whose views hand each change to the
// state itself: kind "period" (from and to in text and caption) on the rate and terms pages, and kind
// "compare" on the quiet page (main from and to in text and caption, the comparison's in figure and detail,
// the relation's name in note).
#include "core/json.h"
#include "final/payables/payables_view_rows.h"

#include <QString>
#include <optional>
#include <vector>

namespace supplier_lane_pages {

inline const std::vector<int> kPresetDays{30, 60, 90, 180};

// The as-on button's text.
QString asOnText(const QString& asOn);
// A typed day count: a whole number from 0 to 36500 after trimming; none otherwise.
std::optional<int> typedDays(const QString& text);
// "Over <n> days · Change" for a day count outside the presets, "Other" for one of them.
QString otherDaysLabel(int days);

// What the frame is given: the page's answer (none while pending) and whether it failed.
struct Answer {
  const Json* reply = nullptr;
  bool failed = false;
};

payables_view::Built olderBillsPage(const QString& companyName, const QString& asOn, int days, Answer a);
payables_view::Built quietSuppliersPage(const QString& companyName, const QString& mainFrom, const QString& mainTo,
                                        const QString& compareFrom, const QString& compareTo, const QString& relation, Answer a);
payables_view::Built rateChangePage(const QString& companyName, const QString& supplierName, const QString& from,
                                    const QString& to, Answer a);
payables_view::Built partiesPage(const QString& companyName, const QString& asOn, Answer a);
payables_view::Built termsPage(const QString& companyName, const QString& from, const QString& to, Answer a);

// The pushed pages' maps (as the payables pushed pages read them).
Json oldBillsInputs(const Json& reply, const Json& supplier, int days);
Json quietEntriesInputs(const Json& row);
// One section per month heading; a heading seen again keeps its first place and takes the later bills too, in
// date order.
Json rateEntriesInputs(const Json& item);
Json habitInputs(const Json& row);

// `_rate`: the exact money, then " / " and the unit when it has one.
QString rateText(const Json& value, const Json& unit);
// The verdict words.
QString verdictWords(const Json& verdict);

}  // namespace supplier_lane_pages
