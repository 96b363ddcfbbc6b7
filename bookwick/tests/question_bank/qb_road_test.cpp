// The Question Bank walked as a user walks it: the program's screens registered as start-up registers them,
// the navigator's stack in a window, the medium books synced into the cloud stand-in, and each question found
// on the stand-in's own shelves by a search and opened by a tap, to the screen that answers it.
#include "app_state/app_state.h"
#include "final/customer_questions/latest_ledger_day_screen.h"
#include "final/question_bank/final_question_answer_screen.h"
#include "final/receivables/chase/chase_list_screen.h"
#include "final/receivables/screens/ageing_screen.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_areas.h"
#include "kits/base/screen_registry.h"
#include "platform/secure_store.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "tests/support/qml_harness.h"
#include "utils/secure_storage.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace qb_road_test {

using namespace customer_books_cloud;
using namespace Qt::StringLiterals;

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_QB_ROAD_TEST_DIR "/RoadHost.qml"));

class QbRoad : public CustomerBooksCloud {
 public:
  QbRoad()
      : CustomerBooksCloud({"final_masters", "ledger_questions", "receivables_questions", "customer_questions",
                            "analysis_reports", "customer_analysis", "customer_bills", "customer_position", "home_money",
                            "bill_journey"}) {
    static const bool registered = [] {
      registerScreenAreas();
      ScreenRegistry::registerPlaceholder(u"qbRoadBase"_s, u"Home"_s);
      return true;
    }();
    (void)registered;
    upload(mediumBooks());
    from = qs(mediumBooks().company.startingFrom);
    to = QDate::fromString(from, u"yyyyMMdd"_s).addYears(1).addDays(-1).toString(u"yyyyMMdd"_s);
    AppCompany here;
    here.companyGuid = company;
    here.companyName = kName;
    here.gsttin = u"27AAAPL1234C1Z5"_s;
    AppState::setCompanies({here});
    AppState::setSelectedCompany(here);
    run(SecureStorage::saveCompanyGuid(company));
    h.stepAnimations();
    EXPECT_TRUE(h.load(kHost, {}, QSize(1280, 800))) << h.warnings().join('\n').toStdString();
  }
  ~QbRoad() override {
    Navigator::instance().replaceAll(u"qbRoadBase"_s);
    h.settle(50);
    AppState::setSelectedCompany(std::nullopt);
    AppState::setCompanies({});
  }

  // The Question Bank of the company, as the shell's button opens it, with its shelves read.
  void openBank() {
    Navigator::instance().replaceAll(ScreenIds::finalQuestionBank,
                                     {{u"companyGuid"_s, company}, {u"companyName"_s, kName}, {u"fromYmd"_s, from}, {u"toYmd"_s, to}});
    ASSERT_TRUE(h.settleUntil([&] { return shownItem(u"question-bank-count"_s) != nullptr; }, 15000))
        << h.warnings().join('\n').toStdString();
  }
  // What the user types into the bank's search.
  void search(const QString& text) {
    QQuickItem* field = shownItem(u"question-bank-search"_s);
    ASSERT_TRUE(field);
    field->setProperty("text", text);
    h.settle(80);
  }
  // The first visible item of that name on the page on top (or in the window's overlay).
  QQuickItem* shownItem(const QString& name) const {
    QList<QQuickItem*> todo{h.window()->contentItem()};
    QQuickItem* top = qobject_cast<QQuickItem*>(Navigator::instance().currentPage());
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (!i->isVisible()) continue;
      if (i->objectName() == name && (!top || top == i || top->isAncestorOf(i) || !underAnyPage(i))) return i;
      todo += i->childItems();
    }
    return nullptr;
  }
  // The first text drawn in an item (a button's label).
  static QString textWithin(QQuickItem* item) {
    QList<QQuickItem*> todo{item};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (const QVariant t = i->property("text"); t.isValid() && !t.toString().isEmpty()) return t.toString();
      todo += i->childItems();
    }
    return {};
  }
  static bool underAnyPage(QQuickItem* i) {
    for (QQuickItem* p = i->parentItem(); p; p = p->parentItem())
      if (p->property("screenState").isValid()) return true;
    return false;
  }
  bool tap(const QString& name) {
    QQuickItem* item = shownItem(name);
    if (!item) return false;
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, std::min(item->height() / 2, 20.0)));
    QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    h.settle(80);
    return true;
  }
  // The first visible item on the page on top whose name starts so and that holds `property`.
  QQuickItem* shownWithPrefix(const QString& prefix, const char* property) const {
    QList<QQuickItem*> todo{h.window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (!i->isVisible()) continue;
      if (i->objectName().startsWith(prefix) && i->property(property).isValid()) return i;
      todo += i->childItems();
    }
    return nullptr;
  }
  void tapItem(QQuickItem* item) {
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, std::min(item->height() / 2, 20.0)));
    QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    h.settle(80);
  }
  // The bank searched for a question's own wording, and its row tapped.
  void ask(const char* listing, const char* words) {
    openBank();
    search(QString::fromUtf8(words));
    ASSERT_TRUE(tap(u"qb-question-"_s + QLatin1String(listing))) << listing;
  }
  template <typename State>
  bool settled(State* s, int ms = 15000) {
    return s && h.settleUntil([&] { return s->status() != ScreenState::Status::Idle && s->status() != ScreenState::Status::Loading; }, ms);
  }
  bool onTop(const QString& id, int ms = 15000) {
    return h.settleUntil([&] { return Navigator::instance().currentId() == id; }, ms);
  }
  // The page on top is the screen's own view, not the "not built yet" page.
  bool builtPageOnTop() const {
    QObject* page = Navigator::instance().currentPage();
    return page && page->objectName() != u"notBuiltScreen"_s;
  }
  template <typename State>
  State* stateOnTop() const {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<State*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  QStringList warnings() const {
    QStringList out;
    for (const QString& w : h.warnings())
      if (!w.contains(u"OpenType support missing for"_s)) out << w;
    return out;
  }

  inline static const QString kName = u"Sahyadri Trading & Co."_s;
  QString from, to;
  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  QmlHarness h;
};

// Both doors stand on the shelves where a search for what they do finds them; a tap shows the door page for
// the selected company, and its button opens the desktop's own screen, which goes back to the door.
TEST_F(QbRoad, DoorQuestionsOpenTheirScreens) {
  struct Door {
    const char* query;
    const char* listing;
    QString target;
    const char* action;
  };
  const Door doors[] = {{"voucher", "app.add_voucher", ScreenIds::addVoucherWizard, "Open Add Voucher"},
                        {"add", "app.add_voucher", ScreenIds::addVoucherWizard, "Open Add Voucher"},
                        {"GSTR-2A", "app.gst_books_vs_portal", u"gstReturns"_s, "Open GST Returns"}};
  for (const Door& d : doors) {
    SCOPED_TRACE(d.query);
    openBank();
    search(QString::fromLatin1(d.query));
    EXPECT_FALSE(shownItem(u"question-bank-no-match"_s)) << "the search finds the door";
    ASSERT_TRUE(tap(u"qb-question-"_s + QLatin1String(d.listing)));
    ASSERT_TRUE(onTop(ScreenIds::appScreenDoor)) << Navigator::instance().currentId().toStdString();
    ASSERT_TRUE(h.settleUntil([&] { return shownItem(u"app-door-open"_s) != nullptr; }));
    EXPECT_EQ(textWithin(shownItem(u"app-door-open"_s)), QString::fromLatin1(d.action));
    ASSERT_TRUE(tap(u"app-door-open"_s));
    ASSERT_TRUE(onTop(d.target)) << Navigator::instance().currentId().toStdString();
    EXPECT_TRUE(builtPageOnTop());
    Navigator::instance().back();
    EXPECT_TRUE(onTop(ScreenIds::appScreenDoor));
  }
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

// "How old are my receivables?" opens the ageing on its bands, with nothing over them.
TEST_F(QbRoad, TheAgeingOpensOnItsBands) {
  ask("R2", "How old are my receivables");
  ASSERT_TRUE(onTop(ScreenIds::receivablesAgeing)) << Navigator::instance().currentId().toStdString();
  auto* ageing = stateOnTop<AgeingState>();
  ASSERT_TRUE(settled(ageing));
  EXPECT_EQ(ageing->status(), ScreenState::Status::Loaded);
  EXPECT_FALSE(ageing->selectedBand()) << ageing->selectedBand().value_or(QString()).toStdString();
  h.settle(200);
  EXPECT_FALSE(shownItem(u"ageing-band-debtors-heading"_s)) << "no band page over the answer";
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

// The supplier's last payment and the customer's last receipt: the party picked, the answer opens for him.
TEST_F(QbRoad, ThePartyQuestionsAnswerForThePartyPicked) {
  struct Party {
    const char* listing;
    const char* words;
    QString picker;
    const char* rowPrefix;
    const char* rowProperty;
  };
  const Party parties[] = {
      {"supplier.last_payment", "last pay this supplier", ScreenIds::supplierPicker, "supplier-", "key"},
      {"customer.last_receipt", "customer last pay us", ScreenIds::customerPicker, "customer-", "ledgerGuid"},
  };
  for (const Party& p : parties) {
    SCOPED_TRACE(p.listing);
    ask(p.listing, p.words);
    ASSERT_TRUE(onTop(p.picker)) << Navigator::instance().currentId().toStdString();
    QQuickItem* first = nullptr;
    ASSERT_TRUE(h.settleUntil([&] { return (first = shownWithPrefix(QString::fromLatin1(p.rowPrefix), p.rowProperty)) != nullptr; }));
    const QString name = textWithin(first);
    ASSERT_FALSE(name.isEmpty());
    tapItem(first);
    ASSERT_TRUE(onTop(ScreenIds::latestLedgerDay)) << Navigator::instance().currentId().toStdString();
    auto* answer = stateOnTop<LatestLedgerDayScreenState>();
    ASSERT_TRUE(settled(answer));
    EXPECT_EQ(answer->partyName(), name);
    EXPECT_EQ(answer->status(), ScreenState::Status::Loaded);
  }
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

// "What was the customer's last bill?" asks for the customer first: every name can be chosen, and a tap on
// one answers for him.
TEST_F(QbRoad, TheLastBillsPickerChoosesACustomer) {
  ask("customer.latest_bill", "customer's last bill");
  ASSERT_TRUE(onTop(ScreenIds::finalQuestionAnswer)) << Navigator::instance().currentId().toStdString();
  auto* answer = stateOnTop<FinalQuestionAnswerScreenState>();
  ASSERT_TRUE(answer);
  QQuickItem* choice = nullptr;
  ASSERT_TRUE(h.settleUntil([&] { return (choice = shownWithPrefix(u"qbSubjectChoice"_s, "choosable")) != nullptr; }));
  EXPECT_TRUE(choice->property("choosable").toBool()) << "a customer with a ledger can be chosen";
  EXPECT_EQ(choice->opacity(), 1.0);
  tapItem(choice);
  ASSERT_TRUE(h.settleUntil([&] { return answer->body() == FinalQuestionAnswerScreenState::Body::Answer; }))
      << int(answer->body());
  EXPECT_TRUE(answer->subjectLabel().has_value());
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

// The two questions a proprietor asks most answer from the books: the overdue bills in the generic answer,
// the chase list on its own screen.
TEST_F(QbRoad, OverdueBillsAndTheChaseListAnswer) {
  ask("receivables.overdue", "Which bills are overdue");
  ASSERT_TRUE(onTop(ScreenIds::finalQuestionAnswer)) << Navigator::instance().currentId().toStdString();
  auto* overdue = stateOnTop<FinalQuestionAnswerScreenState>();
  ASSERT_TRUE(overdue);
  ASSERT_TRUE(h.settleUntil([&] { return !overdue->loading(); }));
  EXPECT_EQ(overdue->body(), FinalQuestionAnswerScreenState::Body::Answer);
  EXPECT_GT(overdue->filteredCount(), 0);

  ask("receivables.collection_priority", "chase first");
  ASSERT_TRUE(onTop(u"chaseList"_s)) << Navigator::instance().currentId().toStdString();
  auto* chase = stateOnTop<ChaseListState>();
  ASSERT_TRUE(settled(chase));
  EXPECT_EQ(chase->status(), ScreenState::Status::Loaded);
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

}  // namespace qb_road_test
