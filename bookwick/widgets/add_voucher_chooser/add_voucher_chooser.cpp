#include "widgets/add_voucher_chooser/add_voucher_chooser.h"

#include "screens/kit/dialog_host.h"

#include <QUrl>
#include <QVariantMap>

namespace {

const QString kView = QStringLiteral("qrc:/Velmora/AddVoucherChooser/AddVoucherChooser.qml");

// Line icons on a 24 grid, drawn in the current colour by the view.
const char* const kReceipt =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='#1E66F5' stroke-width='1.8' "
    "stroke-linecap='round' stroke-linejoin='round'><path d='M6 2h12v20l-3-2-3 2-3-2-3 2z'/>"
    "<path d='M9 7h6M9 11h6M9 15h4'/></svg>";
const char* const kNotePencil =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='#1E66F5' stroke-width='1.8' "
    "stroke-linecap='round' stroke-linejoin='round'><path d='M13 4H5a1 1 0 0 0-1 1v14a1 1 0 0 0 1 1h14a1 1 0 0 0 "
    "1-1v-8'/><path d='M17.5 2.5a2.1 2.1 0 0 1 3 3L12 14l-4 1 1-4z'/></svg>";
const char* const kMicrophone =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='#1E66F5' stroke-width='1.8' "
    "stroke-linecap='round' stroke-linejoin='round'><rect x='9' y='2' width='6' height='12' rx='3'/>"
    "<path d='M5 10v1a7 7 0 0 0 14 0v-1M12 18v4M8 22h8'/></svg>";

}  // namespace

const std::vector<AddVoucherWayRow>& addVoucherWays() {
  static const std::vector<AddVoucherWayRow> rows{
      {QStringLiteral("add-voucher-read-bill"), QStringLiteral("Read a bill"),
       QStringLiteral("Upload a supplier's bill. The entry is made from it, ready to send to Tally."),
       QString::fromLatin1(kReceipt), AddVoucherWay::readBill},
      {QStringLiteral("add-voucher-by-hand"), QStringLiteral("Manual entry"), QStringLiteral("Fill in the voucher yourself."),
       QString::fromLatin1(kNotePencil), AddVoucherWay::byHand},
      {QStringLiteral("add-voucher-ai"), QStringLiteral("AI entry"), QStringLiteral("Type or speak your entry."),
       QString::fromLatin1(kMicrophone), AddVoucherWay::ai},
  };
  return rows;
}

std::optional<AddVoucherWay> addVoucherWayFromAnswer(const std::optional<QVariant>& answer) {
  if (!answer || !answer->isValid()) return std::nullopt;
  bool ok = false;
  const int index = answer->toInt(&ok);
  const auto& rows = addVoucherWays();
  if (!ok || index < 0 || index >= int(rows.size())) return std::nullopt;
  return rows[size_t(index)].way;
}

QCoro::Task<std::optional<AddVoucherWay>> showAddVoucherChooser(DialogHost& host) {
  ModalRequest request;
  request.view = QUrl(kView);
  const std::optional<QVariant> answer = co_await host.open(std::move(request));
  co_return addVoucherWayFromAnswer(answer);
}

QVariantList AddVoucherChooserRows::rows() const {
  QVariantList out;
  int index = 0;
  for (const AddVoucherWayRow& r : addVoucherWays())
    out << QVariantMap{{QStringLiteral("key"), r.key},
                       {QStringLiteral("title"), r.title},
                       {QStringLiteral("subtitle"), r.subtitle},
                       {QStringLiteral("iconSvg"), r.iconSvg},
                       {QStringLiteral("answer"), index++}};
  return out;
}
