/*
 * Ties the two income screen ids to their QML pages under one qrc folder, each with its title,
 * after declaring the Question Bank ids that the registrations use.
 */
#include "final/question_bank/income/income_screens.h"

#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"

#include <QUrl>

void registerIncomeScreens() {
  declareQuestionBankScreenIds();
  const auto view = [](const char* file) { return QUrl(QStringLiteral("qrc:/Velmora/Final/Income/") + QString::fromLatin1(file)); };
  ScreenRegistry::registerScreen(ScreenIds::incomeQuestion, view("IncomeQuestionScreen.qml"), QStringLiteral("Income"));
  ScreenRegistry::registerScreen(ScreenIds::salesIncomeQuestion, view("SalesIncomeQuestionScreen.qml"), QStringLiteral("Sales and income"));
}
