#pragma once
// A dialog host for tests: every question and dialog is answered by script, and remembered.
#include "kits/base/dialog_host.h"

#include <QList>
#include <functional>

class ScriptedDialogs : public DialogHost {
 public:
  using DialogHost::DialogHost;
  std::function<bool(const DialogQuestion&)> answerQuestion = [](const DialogQuestion&) { return false; };
  std::function<std::optional<QVariant>(const ModalRequest&)> answerDialog = [](const ModalRequest&) {
    return std::optional<QVariant>();
  };
  QList<DialogQuestion> asked;
  QList<ModalRequest> opened;

  QCoro::Task<bool> ask(DialogQuestion question) override {
    asked << question;
    co_return answerQuestion(question);
  }
  QCoro::Task<std::optional<QVariant>> open(ModalRequest request) override {
    opened << request;
    co_return answerDialog(request);
  }
};
