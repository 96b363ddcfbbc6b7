/*
 * Connects the question bank's pages and entry points to the app. registerQuestionBankScreens
 * declares the area's ids, installs two doors that forward to openFinalQuestion and
 * openQuestionEntityPicker, and then registers a QML page for each screen built here. The answer,
 * drill and bank pages are registered together with the services passed in.
 */
#include "final/question_bank/question_bank_screens.h"

#include "final/question_bank/paying_speed_question_screen.h"
#include "final/question_bank/question_entity_picker.h"
#include "final/question_bank/built_question_destination.h"
#include "final/question_bank/final_question_route.h"
#include "final/question_bank/sales_order_snapshot_screen.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

namespace {
// Holds no state; a caller needs only the FinalQuestionDoor interface to open a question.
class QuestionBankQuestionDoor final : public FinalQuestionDoor {
 public:
  QCoro::Task<void> open(FinalQuestionOpen open) override { return openFinalQuestion(std::move(open)); }
};
class QuestionBankEntityPickerDoor final : public QuestionEntityPickerDoor {
 public:
  // An empty optional means that the picker ended without a chosen row.
  QCoro::Task<std::optional<FinalHomeSearchRow>> open(QuestionEntityPickerInputs in) override {
    return openQuestionEntityPicker(std::move(in));
  }
};
}  // namespace

void registerQuestionBankScreens(FinalQuestionDrillServices drill, FinalQuestionAnswerServicesPtr answer,
                                 FinalQuestionBankServicesPtr bank) {
  // The ids are declared ahead of the registrations below that use them.
  declareQuestionBankScreenIds();
  setFinalQuestionDoor(std::make_shared<QuestionBankQuestionDoor>());
  setQuestionEntityPickerDoor(std::make_shared<QuestionBankEntityPickerDoor>());
  // The services are moved into the registration, so answer, and likewise drill and bank, must not
  // be read after its own call.
  ScreenRegistry::registerScreen(ScreenIds::finalQuestionAnswer,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/QuestionBank/FinalQuestionAnswerScreen.qml")),
                                 QStringLiteral("Answer"),
                                 ScreenRegistry::givingServices<FinalQuestionAnswerScreenState>(std::move(answer)));
  ScreenRegistry::registerScreen(ScreenIds::finalQuestionDrill,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/QuestionBank/FinalQuestionDrillScreen.qml")),
                                 QStringLiteral("Bills"),
                                 ScreenRegistry::givingServices<FinalQuestionDrillScreenState>(std::move(drill)));
  ScreenRegistry::registerScreen(ScreenIds::salesOrderSnapshot,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/QuestionBank/SalesOrderSnapshotScreen.qml")),
                                 QStringLiteral("Sales Order snapshot"));
  // No services are given here: the picker takes its inputs from the properties pushed with the
  // page.
  ScreenRegistry::registerScreen(ScreenIds::questionEntityPicker,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/QuestionBank/QuestionEntityPicker.qml")),
                                 QStringLiteral("Choose"));
  // This call passes no title, unlike the other registrations; the id list holds "Open in the app"
  // for this id.
  ScreenRegistry::registerScreen(ScreenIds::appScreenDoor,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/QuestionBank/AppScreenDoorPage.qml")));
  ScreenRegistry::registerScreen(ScreenIds::payingSpeedQuestion,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/QuestionBank/PayingSpeedQuestionScreen.qml")),
                                 QStringLiteral("Paying speed"));
  ScreenRegistry::registerScreen(ScreenIds::finalQuestionBank,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/QuestionBank/FinalQuestionBankScreen.qml")),
                                 QStringLiteral("Question Bank"),
                                 ScreenRegistry::givingServices<FinalQuestionBankScreenState>(std::move(bank)));
}
