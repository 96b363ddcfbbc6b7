#pragma once
// A customer question's answer page: read once it is opened with its inputs, through the area's services,
// and redrawn on two signals, one for the inputs it shows and one for the answer drawn from a reply.
#include "final/customer_questions/customer_question_services.h"
#include "kits/base/screen_state.h"

#include <QString>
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
  // The area's sentence for an answer that could not be read; a page with words of its own says those.
  QString failureText(const std::exception&) override {
    return QStringLiteral("This answer could not be read. Please try again.");
  }

  CustomerQuestionServicesPtr services_ = std::make_shared<CustomerQuestionServices>();
  bool opened_ = false;
};
