#pragma once
// Opening the period picker: a 480-wide dialog on windows from 600 wide, else a modal bottom sheet, drawn
// light whatever the app theme. Gives the applied period, or none when the user cancels or dismisses it.
#include "kits/final_shared/final_date_selector.h"

#include <QSizeF>
#include <QUrl>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

namespace final_date_picker {

// The picker's view for a window of that size: the dialog or the sheet.
QUrl viewFor(QSizeF window);

}  // namespace final_date_picker

// Opens the picker made from the inputs and gives the view's answer as it closed (none: dismissed). Every
// mode of the picker opens through it.
QCoro::Task<std::optional<QVariant>> openFinalDatePicker(DialogHost* host, FinalDatePickerInputs inputs);

// Throws InvalidArgumentError before anything opens when the inputs cannot make a picker (an as-on
// period of two dates). None without a host.
QCoro::Task<std::optional<FinalDateSelection>> showFinalDateSelector(DialogHost* host, FinalDatePickerInputs inputs);
