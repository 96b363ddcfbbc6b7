/*
 * Registers the ledger movement screen and the question destination that opens it for one ledger
 * over the question's period.
 */
#include "tests/example_area/example_report_screens.h"

#include "final/question_bank/built_question_destination.h"
#include "kits/base/screen_registry.h"
#include "tests/example_area/example_screen_ids.h"

#include <QUrl>
#include <nlohmann/json.hpp>

namespace {
// The ledger the question is about (picked, or the caller's), over the question's period, through the
// question API's own route.
QCoro::Task<void> openLedgerMovement(BuiltQuestionOpen& o) {
  const auto row = co_await o.entity(QStringLiteral("ledger"), {});
  // Without a ledger no screen is opened.
  if (!row) co_return;
  o.checkRow(*row, QStringLiteral("ledger"), true, QStringLiteral("Choose a ledger in this company."));
  QVariantMap p = o.period();
  p.insert(QStringLiteral("ledgerName"), row->label);
  // The key is set even when there is no API, then holding a null route of the same type.
  p.insert(QStringLiteral("call"), QVariant::fromValue(o.args.api ? o.args.api->customerRoute() : CallRoutePtr()));
  co_await o.target(ScreenIds::exampleLedgerMovement, p);
}
}  // namespace

void registerExampleReportScreens() {
  // Comes first because the registration below uses an id declared here.
  declareExampleScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::exampleLedgerMovement,
                                 QUrl(QStringLiteral("qrc:/Velmora/ExampleNotes/LedgerMovementScreen.qml")),
                                 QStringLiteral("Ledger movement"));
  registerBuiltQuestionDestination(kLedgerMovementDestination, builtQuestionStep<openLedgerMovement>());
}
