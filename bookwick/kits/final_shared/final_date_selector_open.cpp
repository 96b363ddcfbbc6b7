/*
 * Opens the period picker through a host and turns its closing answer into a typed period.
 * showFinalDateSelector checks the inputs, awaits openFinalDatePicker and decodes the answer; a
 * null host and a dismissed picker both come back as none. The inputs move along into the
 * request's prepare step, which builds the picker's state on the dialog.
 */
#include "kits/final_shared/final_date_selector_open.h"

#include "kits/final_shared/final_picker_layout.h"
#include "kits/base/dialog_host.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace final_date_picker {

QUrl viewFor(QSizeF window) {
  return final_picker_layout::useSheet(window.width()) ? QUrl(u"qrc:/Velmora/Final/Shared/FinalDatePickerSheet.qml"_s)
                                                       : QUrl(u"qrc:/Velmora/Final/Shared/FinalDatePickerDialog.qml"_s);
}

}  // namespace final_date_picker

QCoro::Task<std::optional<QVariant>> openFinalDatePicker(DialogHost* host, FinalDatePickerInputs inputs) {
  if (!host) co_return std::nullopt;
  // Read before the move into prepare below, which may leave inputs emptied.
  const bool asOn = inputs.asOn;
  ModalRequest request;
  request.viewFor = &final_date_picker::viewFor;
  // Starting view: 1280 is not under 600, so this is the dialog.
  request.view = final_date_picker::viewFor(QSizeF(1280, 800));
  request.properties = {{u"asOn"_s, asOn}};
  request.prepare = [inputs = std::move(inputs)](QObject* dialog) mutable {
    // The state lives with the view: it goes when the picker closes.
    auto* state = new FinalDatePickerState(dialog);
    state->setInputs(std::move(inputs));
    state->start();
    dialog->setProperty("pickerState", QVariant::fromValue(state));
  };
  auto open = host->open(std::move(request));
  co_return co_await std::move(open);
}

QCoro::Task<std::optional<FinalDateSelection>> showFinalDateSelector(DialogHost* host, FinalDatePickerInputs inputs) {
  checkFinalDateSelectorArguments(inputs);
  auto open = openFinalDatePicker(host, std::move(inputs));
  const std::optional<QVariant> answer = co_await std::move(open);
  if (!answer) co_return std::nullopt;
  co_return FinalDatePickerState::selectionFromAnswer(*answer);
}
