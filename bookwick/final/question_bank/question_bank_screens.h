#pragma once
// The Question Bank's pages on their screen ids, with the services their states call outside themselves.
#include "final/question_bank/final_question_answer_screen.h"
#include "final/question_bank/final_question_bank_screen.h"
#include "final/question_bank/final_question_drill_screen.h"

void registerQuestionBankScreens(FinalQuestionDrillServices drill = FinalQuestionDrillServices::defaults(),
                                 FinalQuestionAnswerServicesPtr answer = std::make_shared<FinalQuestionAnswerServices>(),
                                 FinalQuestionBankServicesPtr bank = std::make_shared<FinalQuestionBankServices>());
