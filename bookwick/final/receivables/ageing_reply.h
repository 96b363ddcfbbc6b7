#pragma once
// The debtors ageing read ("getFinalReceivablesAgeing") as a format: the request built from a selection, and
// the whole reply checked against what was asked before anything of it is shown. Every check throws a
// FormatError with its fixed sentence; the screen shows its failure state for any of them. Also the value
// readers every ageing view applies to the reply, and the band labels.
#include "core/json.h"

#include <nlohmann/json.hpp>  // the check holds a JSON value (the dashboard's figure)

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace ageing_reply {

inline const QString kCallName = QStringLiteral("getFinalReceivablesAgeing");
inline const QString kOnAccount = QStringLiteral("On Account");
inline const QString kOwnBranches = QStringLiteral("Own branches");
inline const QString kMoneyYouPaid = QStringLiteral("Money you paid");

// What one read asks for.
struct AgeingSelection {
  QString companyGuid, fromDate, toDate;
  QString method = QStringLiteral("fifo_adjusted");  // or "tally_references"
  QString clock = QStringLiteral("due_date");        // or "bill_date"
  std::optional<QString> band;
  std::optional<QString> ledgerGuid;
  std::optional<std::vector<std::int64_t>> edges;
};

// The request, its keys in the order the call takes them.
Json request(const AgeingSelection& s);

// What the checks compare against beyond the selection.
struct AgeingCheck {
  AgeingSelection asked;
  // The dashboard's net receivable and the as-on date it was taken for: checked only while the read is for
  // that date.
  std::optional<Json> netReceivable;
  QString dashboardToDate;
  bool columns = false;  // a debtor view is on: the column check runs at the company level
};

// The whole reply: the echo, the R2 answer, the dashboard figure, the bands, the column view (at the company
// level), the R3 bills for a band, and every amount a page shows.
void validateReply(const Json& reply, const AgeingCheck& check);
// "Ageing answer differs" unless the answer's report id, scope and state fit.
void validateAnswer(const Json& answer, const QString& reportId, const AgeingSelection& asked);
// The debtor rows and the column view complete and consistent; one of the column sentences otherwise.
void validateColumns(const Json& answer, const QString& companyGuid);

// The readers: a map or an empty map; a list of maps (other members empty maps) or an empty list; an amount
// (a finite number, or a text that reads as one) or FormatError "Amount unavailable".
const Json& map(const Json& v);  // the value itself, or a shared empty map
std::vector<Json> maps(const Json& v);
double amount(const Json& v);
// The value at `key` of a map read by `map`; null when absent.
const Json& at(const Json& m, const char* key);
bool isInteger(const Json& v);

// Band labels by clock ("due_date" or "bill_date").
QString bandLabel(const QString& key, const QString& clock);
QString ownBandLabel(const QString& key, const QString& clock);

}  // namespace ageing_reply
