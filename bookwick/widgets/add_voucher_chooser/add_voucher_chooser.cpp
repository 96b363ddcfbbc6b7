/*
 * Shows the sheet and turns its untyped answer into an AddVoucherWay. One static table feeds both
 * sides: the view lists its rows through AddVoucherChooserRows, and the index the sheet gives back
 * is looked up in the same table. A way added or moved there therefore changes the sheet and the
 * meaning of its answers together.
 */
#include "widgets/add_voucher_chooser/add_voucher_chooser.h"

#include "kits/base/dialog_host.h"

#include <QUrl>

namespace {

const QString kView = QStringLiteral("qrc:/Velmora/AddVoucherChooser/AddVoucherChooser.qml");

// Line icons on a 24 grid: a long receipt, a note with a pencil, a microphone.
const char* const kReceipt = "M6 2h12v20l-3-2-3 2-3-2-3 2z M9 7h6 M9 11h6 M9 15h4";
const char* const kNotePencil =
    "M13 4H5a1 1 0 0 0-1 1v14a1 1 0 0 0 1 1h14a1 1 0 0 0 1-1v-8 M17.5 2.5a2.1 2.1 0 0 1 3 3L12 14l-4 1 1-4z";
const char* const kMicrophone = "M12 2a3 3 0 0 1 3 3v6a3 3 0 0 1-6 0V5a3 3 0 0 1 3-3z M5 10v1a7 7 0 0 0 14 0v-1 M12 18v4 M8 22h8";

}  // namespace

const std::vector<AddVoucherWayRow>& addVoucherWays() {
  // Built on first use and kept for the whole run, so the returned reference stays valid. The last
  // number of each row must equal its position, because the lookup goes by position and does not
  // read that field.
  static const std::vector<AddVoucherWayRow> rows{
      {QStringLiteral("add-voucher-read-bill"), QStringLiteral("Read a bill"),
       QStringLiteral("Upload a supplier's bill. The entry is made from it, ready to send to Tally."),
       QString::fromLatin1(kReceipt), AddVoucherWay::readBill, 0},
      {QStringLiteral("add-voucher-by-hand"), QStringLiteral("Manual entry"), QStringLiteral("Fill in the voucher yourself."),
       QString::fromLatin1(kNotePencil), AddVoucherWay::byHand, 1},
      {QStringLiteral("add-voucher-ai"), QStringLiteral("AI entry"), QStringLiteral("Type or speak your entry."),
       QString::fromLatin1(kMicrophone), AddVoucherWay::ai, 2},
  };
  return rows;
}

std::optional<AddVoucherWay> addVoucherWayFromAnswer(const std::optional<QVariant>& answer) {
  // Closing without a choice ends here, before any number is read.
  if (!answer || !answer->isValid()) return std::nullopt;
  bool ok = false;
  const int index = answer->toInt(&ok);
  const auto& rows = addVoucherWays();
  // The answer is a loose variant, so text that is no number and an index outside the table both
  // give none. With three rows, 2 gives ai and 3 gives none.
  if (!ok || index < 0 || index >= int(rows.size())) return std::nullopt;
  return rows[size_t(index)].way;
}

// The host is held by reference across the wait, so it must outlive the task.
QCoro::Task<std::optional<AddVoucherWay>> showAddVoucherChooser(DialogHost& host) {
  ModalRequest request;
  request.view = QUrl(kView);
  const std::optional<QVariant> answer = co_await host.open(std::move(request));
  co_return addVoucherWayFromAnswer(answer);
}

AddVoucherChooserRows::AddVoucherChooserRows(QObject* parent)
    : QObject(parent),
      rows_({{"key", &AddVoucherWayRow::key},
             {"title", &AddVoucherWayRow::title},
             {"subtitle", &AddVoucherWayRow::subtitle},
             {"iconPath", &AddVoucherWayRow::iconPath},
             {"answer", &AddVoucherWayRow::answer}},
            [](const AddVoucherWayRow& r) { return r.key; }) {
  // A copy of the fixed table, set once, which is why the property can be CONSTANT.
  rows_.setRows(addVoucherWays());
}
