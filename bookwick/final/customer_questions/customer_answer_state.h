#pragma once
// A customer question's answer page: read once it is opened with its inputs, through the area's services,
// and redrawn on two signals, one for the inputs it shows and one for the answer drawn from a reply.
#include "final/customer_questions/customer_question_services.h"
#include "kits/base/screen_state.h"

#include <QtQml/qqmlregistration.h>
#include <memory>

class CustomerAnswerState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A customer answer state is made by its screen")

 public:
  using ScreenState::ScreenState;
  void setServices(CustomerQuestionServicesPtr services) { services_ = std::move(services); }

 Q_SIGNALS:
  void inputsChanged();
  void answerChanged();

 protected:
  bool canFetch() const override { return opened_; }

  CustomerQuestionServicesPtr services_ = std::make_shared<CustomerQuestionServices>();
  bool opened_ = false;
};
