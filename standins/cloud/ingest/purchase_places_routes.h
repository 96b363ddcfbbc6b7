#pragma once
// "getFinalPurchasePlaces": one level of purchases by place, by SQL with bound parameters through the books
// model over the counting vouchers' lines on the ledgers under Purchase Accounts (net debit, debit notes
// reducing it). A purchase's place is its supplier's mailing address in force on the voucher date: country,
// state, district (the sales map's town table), city; below a city its suppliers, their months and the bills
// of a month. The selection and path echoed; rows by amount, contained-text search on the label, cut to
// `limit` with `has_more` and `next_limit`; a path that names no place is "unavailable".
#include "core/json.h"

#include <memory>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

Json purchasePlaces(pg_conn* conn, const Json& request);
void registerPurchasePlacesRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

}  // namespace cloud_standin
