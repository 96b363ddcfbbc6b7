#include "screens/mobile/voucher_prompt/prompt_entry.h"

#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "screens/mobile/voucher_prompt/prompt_compose.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

namespace {

std::optional<QString> textAt(const Json& map, const char* key) {
  if (!map.is_object() || !map.contains(key)) return std::nullopt;
  const Json& v = map[key];
  if (v.is_string()) return json::toQString(v);
  if (v.is_number()) return QString::fromStdString(v.dump());
  return std::nullopt;
}

bool rateWorking(const QString& note) {
  static const QRegularExpression rate(QStringLiteral("^Rate\\b[^.]*="));
  return rate.match(note).hasMatch();
}

}  // namespace

PromptEntry::PromptEntry(VoucherPromptScreenState* state)
    : QObject(state),
      state_(state),
      rows_(new KeyedListModel<PromptEntryRow>({{"rowKey", &PromptEntryRow::key},
                                                {"caption", &PromptEntryRow::caption},
                                                {"text", &PromptEntryRow::text},
                                                {"figure", &PromptEntryRow::figure},
                                                {"strong", &PromptEntryRow::strong},
                                                {"glow", &PromptEntryRow::glow}},
                                               [](const PromptEntryRow& r) { return r.key; }, this)) {
  connect(state, &VoucherPromptScreenState::viewChanged, this, &PromptEntry::rebuild);
}

KeyedListModelBase* PromptEntry::rows() const { return rows_; }

void PromptEntry::rebuild() {
  rows_->setRows(entryRows());
  Q_EMIT changed();
}

bool PromptEntry::shown() const {
  const auto& u = state_->understanding();
  return state_->stage() == VoucherPromptScreenState::Stage::Review && u && !u->question() &&
         !VoucherPromptScreenState::stopped(*u);
}

bool PromptEntry::stopShown() const {
  const auto& u = state_->understanding();
  return state_->stage() == VoucherPromptScreenState::Stage::Review && u && VoucherPromptScreenState::stopped(*u);
}

QStringList PromptEntry::shownNotes(const VoucherUnderstanding& r) {
  QStringList out;
  for (const QString& n : r.notes())
    if (!n.startsWith(QLatin1String("No date said")) && !n.startsWith(QLatin1String("The AI reading"))) out << n;
  return out;
}

PromptEntry::Stop PromptEntry::stop() const {
  Stop s;
  const auto& u = state_->understanding();
  if (!u) return s;
  QStringList reasons = u->blockedBecause();
  QStringList workings;
  for (const QString& n : shownNotes(*u)) {
    if (rateWorking(n))
      workings << n;
    else if (!reasons.contains(n))
      reasons << n;
  }
  QString head = reasons.isEmpty()
                     ? (u->status() == QLatin1String("unavailable")
                            ? QStringLiteral("Velmora did not find a sale, purchase, payment or receipt in these words.")
                            : QStringLiteral("Velmora can read this, but cannot prepare it here yet."))
                     : reasons.first();
  const qsizetype cut = head.indexOf(QStringLiteral(". "));
  if (cut >= 0) {
    s.headline = head.left(cut + 1);
    s.more << head.mid(cut + 2);
  } else {
    s.headline = head;
  }
  if (reasons.size() >= 2) s.more << reasons.mid(1);
  s.more << workings;
  return s;
}

QString PromptEntry::stopReason() const { return stopShown() ? stop().headline : QString(); }
QStringList PromptEntry::stopMore() const { return stopShown() ? stop().more : QStringList(); }
bool PromptEntry::tallySteps() const { return stopShown() && stop().headline.startsWith(QLatin1String("Cancelling")); }

QString PromptEntry::stopFoot() const {
  if (!stopShown()) return {};
  return state_->understanding()->status() == QLatin1String("unavailable")
             ? QStringLiteral("Say who, what and how much. For example:")
             : QStringLiteral("Your words stay here if you come back.");
}

QString PromptEntry::readLine() const {
  const auto& u = state_->understanding();
  return u ? PromptCompose::readLine(*u) : QString();
}

QStringList PromptEntry::notes() const {
  const auto& u = state_->understanding();
  if (!u) return {};
  QStringList out;
  for (const QString& n : shownNotes(*u))
    if (!rateWorking(n)) out << n;
  return out;
}

QString PromptEntry::metaLine(const VoucherUnderstanding& r) {
  QStringList parts;
  if (const auto type = r.name("voucherType"))
    parts << *type;
  else
    parts << VoucherPromptScreenState::kindTitle(r.kind());
  if (const auto date = r.dateIso()) parts << VoucherPromptScreenState::dateText(date, false);
  if (const auto number = r.entity("voucherNumber"))
    if (const auto n = textAt(*number, "number")) parts << QStringLiteral("No. ") + *n;
  return parts.join(QStringLiteral(" · "));
}

QString PromptEntry::role(const VoucherUnderstanding& r) {
  static const QHash<QString, QString> roles{{QStringLiteral("Sales"), QStringLiteral("SOLD TO")},
                                             {QStringLiteral("Purchase"), QStringLiteral("BOUGHT FROM")},
                                             {QStringLiteral("Credit Note"), QStringLiteral("RETURNED BY")},
                                             {QStringLiteral("Debit Note"), QStringLiteral("RETURNED TO")},
                                             {QStringLiteral("Payment"), QStringLiteral("PAID TO")},
                                             {QStringLiteral("Receipt"), QStringLiteral("RECEIVED FROM")}};
  return roles.value(r.kind().value_or(QString()), QStringLiteral("PARTY"));
}

std::vector<PromptEntryRow> PromptEntry::rowsOf(const VoucherUnderstanding& r) {
  std::vector<PromptEntryRow> rows;
  rows.push_back({QStringLiteral("meta"), {}, metaLine(r), {}, false, false});
  if (const auto party = r.party())
    if (const auto name = textAt(*party, "name")) rows.push_back({QStringLiteral("party"), role(r), *name, {}, true, false});
  const std::vector<Json> items = r.items();
  const std::vector<Json> quote = r.quoteLines();
  for (size_t i = 0; i < items.size(); ++i) {
    const Json& it = items[i];
    QString name = QStringLiteral("An item");
    if (it.contains("item") && it["item"].is_object())
      if (const auto n = textAt(it["item"], "name")) name = *n;
    QStringList sub;
    if (const auto q = textAt(it, "quantity")) sub << (*q + QLatin1Char(' ') + textAt(it, "unit").value_or(QString())).trimmed();
    if (const auto rate = textAt(it, "rate")) sub << QStringLiteral("@ ") + OnbFmt::moneyText(*rate);
    QString figure;
    if (i < quote.size())
      if (const auto amount = textAt(quote[i], "taxable")) figure = OnbFmt::moneyText(*amount);
    if (figure.isEmpty())
      if (const auto amount = textAt(it, "amount")) figure = OnbFmt::moneyText(*amount);
    rows.push_back({QStringLiteral("item.%1").arg(i), sub.join(QStringLiteral(" ")), name, figure, false, false});
  }
  for (const auto& line : r.ledgerLines()) {
    const Json& l = line.line;
    QString name = QStringLiteral("Choose the ledger");
    if (l.contains("ledger") && l["ledger"].is_object())
      if (const auto n = textAt(l["ledger"], "name")) name = *n;
    const QString side = textAt(l, "side") == QStringLiteral("debit") ? QStringLiteral("Dr") : QStringLiteral("Cr");
    rows.push_back({line.id, side, name, OnbFmt::moneyText(textAt(l, "amount").value_or(QString())), false, false});
  }
  const Json totals = r.totals();
  for (const char* head : {"cgst", "sgst", "igst"}) {
    const auto v = textAt(totals, head);
    if (v && *v != QLatin1String("0") && *v != QLatin1String("0.00"))
      rows.push_back({QStringLiteral("tax.") + QLatin1String(head), {}, QString::fromLatin1(head).toUpper(),
                      OnbFmt::moneyText(*v), false, false});
  }
  if (const auto round = textAt(totals, "roundOff"); round && *round != QLatin1String("0") && *round != QLatin1String("0.00"))
    rows.push_back({QStringLiteral("roundOff"), {}, QStringLiteral("Round off"), OnbFmt::moneyText(*round, true).replace(QLatin1Char('-'), QChar(0x2212)), false,
                    false});
  if (const auto gross = textAt(totals, "gross"))
    rows.push_back({QStringLiteral("totals"), {}, QStringLiteral("Total"), OnbFmt::moneyText(*gross), true, false});
  else if (const auto amount = r.amount())
    rows.push_back({QStringLiteral("totals"), {}, QStringLiteral("Amount"), OnbFmt::moneyText(*amount), true, false});
  return rows;
}

std::vector<PromptEntryRow> PromptEntry::entryRows() const {
  if (!shown()) return {};
  std::vector<PromptEntryRow> rows = rowsOf(*state_->understanding());
  for (auto& r : rows) r.glow = state_->flashKey() == r.key;
  return rows;
}
