#include "screens/mobile/voucher_prompt/prompt_entry.h"

#include "core/clock.h"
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
                                                {"glow", &PromptEntryRow::glow},
                                                {"tone", &PromptEntryRow::tone}},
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

std::optional<QString> PromptEntry::billWiseText(const VoucherUnderstanding& r) {
  const auto type = textAt(r.data(), "billType");
  if (!type) return std::nullopt;
  if (*type == QLatin1String("Agst Ref"))
    if (const auto bill = textAt(r.data(), "billName")) return QStringLiteral("against ") + *bill;
  if (*type == QLatin1String("New Ref")) return QStringLiteral("New bill");
  if (*type == QLatin1String("On Account")) return QStringLiteral("No bill (running balance)");
  return type;
}

std::optional<QString> PromptEntry::booksAsOf(const VoucherUnderstanding& r) {
  const auto at = textAt(r.data(), "booksAsOf");
  if (!at) return std::nullopt;
  const QDateTime when = QDateTime::fromString(*at, Qt::ISODateWithMs);
  if (!when.isValid()) return std::nullopt;
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDateTime local = when.toLocalTime();
  const int hour = local.time().hour();
  return QStringLiteral("%1 %2, %3:%4 %5")
      .arg(local.date().day())
      .arg(QLatin1String(months[local.date().month() - 1]))
      .arg(hour % 12 == 0 ? 12 : hour % 12)
      .arg(local.time().minute(), 2, 10, QLatin1Char('0'))
      .arg(hour < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

bool PromptEntry::booksOld(const VoucherUnderstanding& r, const QDate& today) {
  const auto at = textAt(r.data(), "booksAsOf");
  if (!at || !today.isValid()) return false;
  const QDateTime when = QDateTime::fromString(*at, Qt::ISODateWithMs);
  return when.isValid() && when.toLocalTime().date() < today;
}

QString PromptEntry::oldBooksLine(const VoucherUnderstanding& r) {
  QString source;
  if (const auto number = r.entity("voucherNumber")) source = textAt(*number, "source").value_or(QString());
  static const QRegularExpression last(QStringLiteral("next after\\s*(\\S+)\\s*\\((\\d{2})-(\\d{2})-\\d{4}\\)"));
  const auto m = last.match(source);
  const auto asOf = booksAsOf(r);
  const std::optional<QString> day = asOf ? std::optional<QString>(asOf->section(QLatin1Char(','), 0, 0)) : std::nullopt;
  const QString tail = QStringLiteral(". If the office has made bills since, change this number.");
  if (m.hasMatch())
    return QStringLiteral("Last bill in your books") + (day ? QStringLiteral(" (synced ") + *day + QLatin1Char(')') : QString()) +
           QStringLiteral(": ") + m.captured(1) + tail;
  return QStringLiteral("Your books here are as synced on ") + day.value_or(QStringLiteral("an earlier day")) + tail;
}

std::vector<PromptEntryRow> PromptEntry::numberRows(const VoucherUnderstanding& r, bool numberAnswered, const QDate& today) {
  const auto number = r.entity("voucherNumber");
  if (!number || !number->is_object()) return {};
  const QString caption = r.items().empty() ? QStringLiteral("Voucher no.") : QStringLiteral("Bill no.");
  const QString value = textAt(*number, "number").value_or(QString()).trimmed();
  std::vector<PromptEntryRow> rows{
      {QStringLiteral("voucherNumber"), {}, caption, value.isEmpty() ? QStringLiteral("Add") : value, false, false}};
  if (const auto clash = textAt(*number, "clash")) {
    rows.push_back({QStringLiteral("voucherNumber.clash"), {}, *clash, {}, false, false, QStringLiteral("danger")});
    return rows;
  }
  if (numberAnswered || !booksOld(r, today)) {
    const QString source = textAt(*number, "source").value_or(QString());
    static const QRegularExpression lead(QStringLiteral("^next after\\s*"));
    static const QRegularExpression bracketed(QStringLiteral("\\s*\\((\\d{2})-(\\d{2})-(\\d{4})\\)"));
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QString cleaned = QString(source).remove(lead);
    QString out;
    qsizetype at = 0;
    for (auto it = bracketed.globalMatch(cleaned); it.hasNext();) {
      const auto m = it.next();
      const int month = m.captured(2).toInt();
      out += cleaned.mid(at, m.capturedStart() - at);
      out += (month >= 1 && month <= 12)
                 ? QStringLiteral(" of %1 %2 %3").arg(m.captured(1).toInt()).arg(QLatin1String(months[month - 1]), m.captured(3))
                 : m.captured(0);
      at = m.capturedEnd();
    }
    cleaned = (out + cleaned.mid(at)).trimmed();
    if (source.startsWith(QLatin1String("next after ")) && !cleaned.isEmpty() && !numberAnswered)
      rows.push_back({QStringLiteral("voucherNumber.after"), {},
                      QStringLiteral("Next after ") + VoucherPromptScreenState::keepDates(cleaned), {}, false, false,
                      QStringLiteral("muted")});
    return rows;
  }
  rows.push_back({QStringLiteral("voucherNumber.change"), {}, oldBooksLine(r), {}, false, false, QStringLiteral("warn")});
  return rows;
}

std::vector<PromptEntryRow> PromptEntry::rowsOf(const VoucherUnderstanding& r, bool numberAnswered, const QDate& today) {
  std::vector<PromptEntryRow> rows;
  rows.push_back({QStringLiteral("meta"), {}, metaLine(r), {}, false, false});
  for (auto& row : numberRows(r, numberAnswered, today)) rows.push_back(std::move(row));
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
  if (const auto billWise = billWiseText(r))
    rows.push_back({QStringLiteral("billWise"), QStringLiteral("Bill-wise"), *billWise, {}, false, false});
  return rows;
}

std::vector<PromptEntryRow> PromptEntry::entryRows() const {
  if (!shown()) return {};
  std::vector<PromptEntryRow> rows =
      rowsOf(*state_->understanding(), state_->answers().contains(QStringLiteral("voucherNumber")),
             Clock::instance().nowUtc().toLocalTime().date());
  // The number's block glows as one under its flash key.
  const QString flash = state_->flashKey().value_or(QString());
  for (auto& r : rows)
    r.glow = !flash.isEmpty() && (flash == r.key || (flash == QLatin1String("voucherNumber") && r.key.startsWith(flash)));
  return rows;
}
