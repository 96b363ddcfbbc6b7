#pragma once
// Explanations the rows of one pairing give each other: a bill left on both lists, a bill booked to a bank
// ledger or a differently written party, reverse charge booked without GST, a bill booked as separate value
// and tax vouchers, journals that only settle, and the tax a matched bill leaves unclaimed.
#include "gst_recon/gst_bvp_row.h"

#include <QString>
#include <optional>
#include <vector>

namespace gst_recon {

// "Apr 2024" for a month key yyyymm (the month read from the characters after the fourth); a text of five
// characters or fewer, or whose month is not 1 to 12, comes back unchanged.
QString gstMonthLabel(const QString& yyyymm);

// Writes the explanation marks onto the rows in place and returns "" or, when the books' tax heads cannot be
// read, the sentence that withholds credit-not-claimed figures (no row's taxNotClaimed is set then).
// Dates are read in whatever form the rows carry them (20240507 or 2024-05-07).
QString markExplainedRows(std::vector<GstBvpRow>& rows);

// markExplainedRows in the form the join calls after pairing: nothing when the sentence is empty.
std::optional<QString> gstExplainRowsForJoin(std::vector<GstBvpRow>& rows);

}  // namespace gst_recon
