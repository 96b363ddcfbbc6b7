#pragma once
// The medium sample books synced in full from the Tally stand-in into the cloud stand-in, with every
// voucher prompt route, for the tests that read and edit entries over them.
#include "services/api/cloud_route.h"
#include "services/api/http_transport.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "kits/report/onb_fmt.h"
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"
#include "screens/mobile/voucher_prompt/prompt_compose.h"
#include "screens/mobile/voucher_prompt/prompt_entry.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "services/voucher_understanding/voucher_understanding.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/test_support.h"
#include "tests/api/api_test_support.h"
#include "tests/support/standin_books.h"
#include "tests/sales_bill/synced_books.h"
#include "tests/voucher_wizard/books_wizard_services.h"
#include "tests/support/scripted_dialogs.h"
#include "utils/app_config.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

namespace prompt_books_test {

using namespace api_test;
namespace sb = sample_books;

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

using standin_books::mediumBooks;

inline bool waitLong(const std::function<bool()>& done, int ms) {
  return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
}

// The stored user of the cases that queue as the workspace's owner.
inline const QString kOwnerUserText = QStringLiteral(
    R"({"user_id":42,"email":"owner@example.com","full_name":"Owner","is_verified":true,"created_at":"2025-01-01T00:00:00Z"})");

// A synced item a sale can be read for: a unit, GST, and no bracket in its name to trip the reading.
inline bool plainGstItem(const voucher_draft::StockRow& s) {
  return !s.baseUnits.isEmpty() && s.cgstRate > 0 && !s.name.contains(QLatin1Char('('));
}

inline const voucher_draft::StockRow* firstPlainGstItem(const voucher_draft::VoucherDraft& draft) {
  for (const auto& s : draft.stockItems)
    if (plainGstItem(s)) return &s;
  return nullptr;
}

// Every reading asks for its party's balance on its own: the last such read ends before the test does, so
// none is still out when the stand-ins go.
inline void readsEnd(const VoucherPromptScreenState& prompt) {
  EXPECT_TRUE(waitLong([&] { return !prompt.busy() && !prompt.balanceLoading(); }, 20000));
}

class PromptBooks : public standin_books::StandinBooks {
 protected:
  PromptBooks()
      : StandinBooks(mediumBooks(), {.routes = {"workspaces", "ingest", "voucher_prompt", "voucher_queue"},
                                     .setAside = true,
                                     .dropQueue = true}) {}

  // The company connected and the books synced in full; put back from the process's first such sync when
  // this one starts from where that one did (see synced_books.h), a case that wrote to the books leaving
  // the next one the clean books all the same.
  std::optional<QString> fullSync(synced_books::Mode mode = synced_books::Mode::Once) {
    const synced_books::Place place{PgCluster::shared(), *routes.ingest, *service, session, qs(books.company.guid)};
    const synced_books::Local local{prefs, clock, {dir.path(), home.path()}, {AppConfig::kTallyUrlKey}};
    return synced_books::syncKept(place, local, "the prompt's medium books synced in full from the Tally stand-in", true,
                                  [this] {
                                    connectCompany();
                                    return syncAll();
                                  },
                                  mode);
  }
  // The add-voucher wizard started over the masters the cloud gives for the stored user, and loaded.
  testing::AssertionResult wizardLoaded(MobileAddVoucherWizardScreenState& wizard, std::optional<QString> userText = std::nullopt,
                                        books_wizard::BooksWizardServices::Member member = books_wizard::BooksWizardServices::Member::Program,
                                        bool shown = false) {
    wizard.setServices(books_wizard::booksWizard(qs(books.company.guid), std::move(userText), member));
    wizard.setDialogs(&dialogs);
    if (shown) wizard.setShown(true);
    wizard.start();
    if (!waitLong([&] { return !wizard.loading(); }, 30000)) return testing::AssertionFailure() << "the wizard still loading after 30 s";
    if (!wizard.ready()) return testing::AssertionFailure() << wizard.errorText().toStdString();
    return testing::AssertionSuccess();
  }
  // The books synced in full, then the wizard over them loaded for a program user.
  testing::AssertionResult syncedWizardLoaded(MobileAddVoucherWizardScreenState& wizard) {
    if (const auto failure = fullSync()) return testing::AssertionFailure() << failure->toStdString();
    return wizardLoaded(wizard);
  }
  // The books synced in full, then the wizard over them loaded and shown for their owner.
  testing::AssertionResult syncedOwnersWizardLoaded(MobileAddVoucherWizardScreenState& wizard) {
    if (const auto failure = fullSync()) return testing::AssertionFailure() << failure->toStdString();
    return wizardLoaded(wizard, kOwnerUserText, books_wizard::BooksWizardServices::Member::Owner, true);
  }
  std::optional<QString> syncAll() { return runSync(true); }

  const sb::Books& books = standinBooks();
  ScriptedDialogs dialogs;
};

}  // namespace prompt_books_test
