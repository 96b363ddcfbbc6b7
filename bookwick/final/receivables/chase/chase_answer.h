#pragma once
// The collection priority answer: the request the chase list sends, the whole-reply check it runs before
// anything is shown (a format error with one of four fixed sentences), and the rows found by ledger and by
// section. Rows by ledger point into the reply they were made from: keep the reply while they are used.
#include "core/json.h"

#include <QHash>
#include <QString>
#include <vector>

namespace chase {

inline constexpr const char* kCallName = "getFinalBusinessQuestionExport";
inline constexpr const char* kReportId = "receivables.collection_priority";

Json request(const QString& companyGuid, const QString& asOn);

// Throws FormatError: "Chase answer does not match this request", "Chase answer summary is incomplete",
// "Chase row is incomplete" or "Chase bill is incomplete". A preview leaves out the summary checks.
void validate(const Json& reply, const QString& companyGuid, const QString& asOn, bool preview);

using RowIndex = QHash<QString, const Json*>;
// export_rows, not_due, unassessed_review, paid_out, stuck, small_leftovers, a later row of a ledger winning.
// Rows of the last three lists count only when they carry `companyGuid`: they are not checked.
RowIndex rowsByLedger(const Json& reply, const QString& companyGuid);
// A list of ledger GUIDs as rows, in order; a GUID without a row is left out, a value not a list gives none.
std::vector<const Json*> rowsOf(const Json& guids, const RowIndex& index);
// The rows of chase_summary's "late", "due_now" or "not_due".
std::vector<const Json*> sectionRows(const Json& reply, const RowIndex& index, const QString& section);

}  // namespace chase
