#pragma once
// A save-file dialog for tests: answers a path or a cancel by script, remembers every request, and is
// installed for as long as it lives.
#include "platform/save_file_dialog.h"

#include <QList>
#include <functional>

class ScriptedSaveDialog final : public SaveFileDialog {
 public:
  ScriptedSaveDialog() { SaveFileDialog::setInstance(this); }
  ~ScriptedSaveDialog() override { SaveFileDialog::setInstance(nullptr); }
  std::function<std::optional<QString>(const SaveFileRequest&)> answer = [](const SaveFileRequest&) {
    return std::optional<QString>();
  };
  // Runs while the dialog is open (a screen closing under it).
  std::function<void()> whileOpen;
  QList<SaveFileRequest> requests;

  QCoro::Task<std::optional<QString>> choosePath(SaveFileRequest request) override {
    requests << request;
    if (whileOpen) whileOpen();
    co_return answer(request);
  }
};
