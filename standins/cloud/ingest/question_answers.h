#pragma once
// The generic answers of the Question Bank ("getFinalQuestionAnswer", "getFinalQuestionDrill", their Export
// forms and "getFinalQuestionSubjects") for a catalogue of questions held in the stand-in's state. Every figure
// is worked out from the rows a sync left in PostgreSQL: sales vouchers, their ledger and item lines, the
// company's ledgers, groups and voucher types, read with bound parameters only.
#include "core/json.h"
#include "standins/cloud/route_file.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/money_question_routes.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"

#include <map>
#include <memory>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// One question of the catalogue:
//   "compute": "customers" | "items_quantity" | "average_rate" | "customer_items" | "order_service_time" |
//              "none" (no answer, only "unavailable_reason") | "fixed" (the entry's own "answer" map, with the
//              request's selections echoed);
//   "question": the presentation map sent as it stands;
//   optional "limit" (the most rows sent), "own_branch" (the top row is one of the firm's own branches),
//   "directory" (the reply carries the company's customers as "search_directory"), "order_snapshot" (false:
//   an order's drill leaves the order's own map out), "unavailable_reason", "unit_limit" (a quantity answer
//   keeps only its first units), "foreign_subject" (the subjects hold one choice of another company).
struct QuestionCatalogue {
  std::map<std::string, Json> questions;
};

// The sample catalogue: the computed questions and the presentation variants the screens meet.
QuestionCatalogue sampleQuestionCatalogue();

// The reply data of one call, for a request already admitted. Throws IngestRefusalError for a request the
// call cannot take (400) or a question the catalogue lacks (404).
// `sales`, `comparison`, `home`: the switches a stand-in's own calls pass (its IngestCloud's).
Json questionAnswer(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request, const SalesDashboardSwitches& sales = {},
                    const HomeFiguresSwitches& home = {});
Json questionDrill(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request);
Json questionSubjects(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request);

// The five calls, checked as the other reads of a company are; their faults come from the fault queue.
void registerQuestionAnswerRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                  std::shared_ptr<QuestionCatalogue> catalogue);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireQuestionAnswersRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kQuestionAnswersRouteFile{{"question_answers", 490, true, &wireQuestionAnswersRouteFile}};

}  // namespace cloud_standin
