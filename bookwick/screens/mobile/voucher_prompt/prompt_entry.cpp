#include "screens/mobile/voucher_prompt/prompt_entry.h"

#include "core/clock.h"
#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "core/async.h"
#include "screens/mobile/voucher_prompt/prompt_compose.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QRegularExpression>
#include <QSet>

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
                                                {"tone", &PromptEntryRow::tone},
                                                {"kind", &PromptEntryRow::kind},
                                                {"card", &PromptEntryRow::card},
                                                {"sub", &PromptEntryRow::sub},
                                                {"action", &PromptEntryRow::action}},
                                               [](const PromptEntryRow& r) { return r.key; }, this)) {
  connect(state, &VoucherPromptScreenState::viewChanged, this, &PromptEntry::rebuild);
}

KeyedListModelBase* PromptEntry::rows() const { return rows_; }

QStringList PromptEntry::cards() const {
  QStringList out;
  for (const auto& row : rows_->rows())
    if (!out.contains(row.card)) out << row.card;
  return out;
}

void PromptEntry::rebuild() {
  rows_->setRows(entryRows());
  Q_EMIT changed();
  Q_EMIT busyChanged();
}

bool PromptEntry::shown() const {
  const auto& u = state_->understanding();
  return state_->stage() == VoucherPromptScreenState::Stage::Review && u && !u->question() &&
         !VoucherPromptScreenState::stopped(*u);
}

bool PromptEntry::busyShown() const { return state_->busy() && shown(); }

QString PromptEntry::busyText() const {
  return state_->busyLabel_.value_or(QStringLiteral("Updating the entry")) + QStringLiteral("…");
}

bool PromptEntry::busyStopShown() const { return busyShown() && state_->slow_; }

void PromptEntry::stopBusy() {
  if (!busyStopShown()) return;
  if (state_->cancelBusy_) {
    state_->cancelBusy_();
    return;
  }
  state_->stopReading();
}

bool PromptEntry::stopShown() const {
  const auto& u = state_->understanding();
  return state_->stage() == VoucherPromptScreenState::Stage::Review && u && VoucherPromptScreenState::stopped(*u) &&
         !VoucherPromptScreenState::hasDraft(*u);
}

bool PromptEntry::draftShown() const {
  const auto& u = state_->understanding();
  return state_->stage() == VoucherPromptScreenState::Stage::Review && u && VoucherPromptScreenState::stopped(*u) &&
         VoucherPromptScreenState::hasDraft(*u);
}

QStringList PromptEntry::draftGaps(const VoucherUnderstanding& r) {
  QStringList gaps = r.blockedBecause();
  for (const QString& n : shownNotes(r))
    if (!gaps.contains(n) && !rateWorking(n) && !n.startsWith(QLatin1String("No date said"))) gaps << n;
  const QString first = gaps.isEmpty() ? QStringLiteral("Velmora can read this, but cannot prepare it here yet.")
                                       : gaps.first();
  QStringList lines;
  const qsizetype cut = first.indexOf(QStringLiteral(". "));
  if (cut >= 0) {
    lines << first.left(cut + 1) << first.mid(cut + 2);
  } else {
    lines << first;
  }
  if (gaps.size() > 1) lines << gaps.mid(1);
  return lines;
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

std::vector<VoucherAlternative> VoucherAlternative::of(const std::optional<Json>& master,
                                                       const std::optional<Json>& line) {
  std::vector<VoucherAlternative> out;
  QSet<QString> used;
  if (master && master->is_object())
    if (const auto guid = textAt(*master, "guid")) used.insert(*guid);
  const auto take = [&](const std::optional<Json>& from, const char* key) {
    if (!from || !from->is_object() || !from->contains(key) || !(*from)[key].is_array()) return;
    for (const Json& e : (*from)[key]) {
      if (out.size() >= 3) return;
      const auto guid = textAt(e, "guid");
      const auto name = textAt(e, "name");
      if (!guid || !name || used.contains(*guid)) continue;
      used.insert(*guid);
      QStringList parts;
      const auto said = textAt(e, "detail") ? textAt(e, "detail") : textAt(e, "group");
      if (said && !said->isEmpty()) parts << *said;
      if (e.contains("recent") && e["recent"].is_number()) {
        const auto recent = static_cast<std::int64_t>(e["recent"].get<double>());
        if (recent > 0)
          parts << QString::number(recent) + QStringLiteral(" recent ") +
                       (recent == 1 ? QStringLiteral("entry") : QStringLiteral("entries"));
      }
      out.push_back({*guid, *name, parts.isEmpty() ? std::nullopt : std::optional(parts.join(QStringLiteral(" · ")))});
    }
  };
  take(master, "alternatives");
  take(line, "alternatives");
  take(line, "choices");
  return out;
}

QString PromptEntry::signedMoney(const QString& amount) {
  if (amount.startsWith(QLatin1Char('-'))) return QChar(0x2212) + OnbFmt::moneyText(amount.mid(1));
  return QLatin1Char('+') + OnbFmt::moneyText(amount);
}

bool PromptEntry::isAccounting(const VoucherUnderstanding& r) {
  const QString kind = r.kind().value_or(QString());
  return kind == QLatin1String("Journal") || kind == QLatin1String("Contra");
}

bool PromptEntry::isMoney(const VoucherUnderstanding& r) {
  const QString kind = r.kind().value_or(QString());
  if (kind == QLatin1String("Payment") || kind == QLatin1String("Receipt") || kind == QLatin1String("Contra"))
    return true;
  if (!r.items().empty()) return false;
  return r.amount().has_value();
}

QString PromptEntry::partySub(const VoucherUnderstanding& r) {
  const auto party = r.party();
  if (!party) return {};
  QStringList parts;
  const auto state = textAt(*party, "state");
  if (state && !state->isEmpty() && state != textAt(r.data(), "companyState")) parts << *state;
  if (r.partyMatch() == QStringLiteral("close"))
    if (const auto said = r.partyText()) parts << QStringLiteral("you wrote “") + *said + QStringLiteral("”");
  return parts.join(QStringLiteral(" · "));
}

QString PromptEntry::pickedGuid(const VoucherUnderstanding& r, const QString& answerId) {
  QString id = answerId;
  if (id.startsWith(QLatin1String("then."))) id = id.mid(5);
  if (id == QLatin1String("party") || id == QLatin1String("cashBank") || id == QLatin1String("voucherType")) {
    const auto e = r.entity(id.toUtf8().constData());
    return e ? textAt(*e, "guid").value_or(QString()) : QString();
  }
  for (const auto& line : r.ledgerLines())
    if (line.id == id) {
      const Json& l = line.line;
      if (l.contains("ledger") && l["ledger"].is_object()) return textAt(l["ledger"], "guid").value_or(QString());
      return textAt(l, "ledgerGuid").value_or(QString());
    }
  return {};
}

namespace {

using Rows = std::vector<PromptEntryRow>;

PromptEntryRow plain(QString key, QString caption, QString text, QString figure = {}) {
  PromptEntryRow row;
  row.key = std::move(key);
  row.caption = std::move(caption);
  row.text = std::move(text);
  row.figure = std::move(figure);
  return row;
}

PromptEntryRow ofKind(QString kind, QString key, QString text = {}) {
  PromptEntryRow row;
  row.kind = std::move(kind);
  row.key = std::move(key);
  row.text = std::move(text);
  return row;
}

// A label with its value at the right; "Add" in the accent colour when there is no value.
PromptEntryRow lineRow(QString key, QString label, std::optional<QString> value, QString action) {
  PromptEntryRow row = ofKind(QStringLiteral("line"), std::move(key), std::move(label));
  const bool missing = !value || value->trimmed().isEmpty();
  row.figure = missing ? QStringLiteral("Add") : *value;
  if (missing) row.tone = QStringLiteral("accent");
  row.action = std::move(action);
  return row;
}

// The pick field: the name, or "Choose the <noun>", with its sub line; then "Or did you mean …" for the first
// alternative while the answer is not given.
void pickField(Rows& rows, const QString& answerId, const std::optional<QString>& name, const QString& noun,
               const std::vector<VoucherAlternative>& alternatives, const QMap<QString, QString>& answers,
               const QString& sub = {}, const QString& caption = {}, const QString& figure = {}) {
  PromptEntryRow row = ofKind(QStringLiteral("pick"), QStringLiteral("pick.") + answerId);
  const bool named = name && !name->trimmed().isEmpty();
  row.text = named ? *name : QStringLiteral("Choose the ") + noun;
  if (!named) row.tone = QStringLiteral("accent");
  row.strong = true;
  row.sub = sub;
  row.caption = caption;
  row.figure = figure;
  row.action = QStringLiteral("pick");
  row.answerId = answerId;
  row.noun = noun;
  rows.push_back(std::move(row));
  if (alternatives.empty() || answers.contains(answerId)) return;
  const VoucherAlternative& first = alternatives.front();
  PromptEntryRow alt = ofKind(QStringLiteral("alt"), QStringLiteral("alt.") + answerId + QLatin1Char('.') + first.guid,
                              QStringLiteral("Or did you mean ") + first.name + QStringLiteral("?"));
  alt.figure = QStringLiteral("Use it");
  alt.sub = first.note.value_or(QString());
  alt.action = QStringLiteral("alt");
  alt.answerId = answerId;
  alt.noun = noun;
  alt.value = first.guid;
  alt.caption = first.name;
  rows.push_back(std::move(alt));
}

void headRows(Rows& rows, const VoucherUnderstanding& r, const QMap<QString, QString>& answers, const QDate& today) {
  PromptEntryRow meta = ofKind(QStringLiteral("meta"), QStringLiteral("date"), PromptEntry::metaLine(r));
  meta.caption = r.name("voucherType").value_or(VoucherPromptScreenState::kindTitle(r.kind()));
  meta.figure = VoucherPromptScreenState::dateText(r.dateIso(), false);
  meta.action = QStringLiteral("date");
  rows.push_back(std::move(meta));
  for (auto& row : PromptEntry::numberRows(r, answers.contains(QStringLiteral("voucherNumber")), today)) {
    if (row.key == QLatin1String("voucherNumber") || row.key == QLatin1String("voucherNumber.change"))
      row.action = QStringLiteral("number");
    if (row.key == QLatin1String("voucherNumber")) {
      row.kind = QStringLiteral("line");
      if (row.figure == QLatin1String("Add")) row.tone = QStringLiteral("accent");
    }
    rows.push_back(std::move(row));
  }
}

void partyRows(Rows& rows, const VoucherUnderstanding& r, const QMap<QString, QString>& answers) {
  rows.push_back(ofKind(QStringLiteral("eyebrow"), QStringLiteral("role"), PromptEntry::role(r)));
  const auto party = r.party();
  pickField(rows, QStringLiteral("party"), party ? textAt(*party, "name") : std::nullopt, QStringLiteral("party"),
            VoucherAlternative::of(party, std::nullopt), answers, PromptEntry::partySub(r));
}

bool nonZero(const std::optional<QString>& v) {
  if (!v) return false;
  bool ok = false;
  const double d = v->toDouble(&ok);
  return ok && d != 0;
}

void billWiseRow(Rows& rows, const VoucherUnderstanding& r) {
  if (const auto billWise = PromptEntry::billWiseText(r))
    rows.push_back(plain(QStringLiteral("billWise"), QStringLiteral("Bill-wise"), *billWise));
}

}  // namespace

std::vector<PromptEntryRow> PromptEntry::billEntry(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                   const QDate& today) {
  Rows rows;
  headRows(rows, r, answers, today);
  rows.push_back(ofKind(QStringLiteral("divider"), QStringLiteral("divider.party")));
  partyRows(rows, r, answers);
  const QString kind = r.kind().value_or(QString());
  const bool purchaseSide = kind == QLatin1String("Purchase") || kind == QLatin1String("Debit Note");
  if (purchaseSide || r.reference())
    rows.push_back(lineRow(QStringLiteral("reference"),
                           purchaseSide ? QStringLiteral("Supplier bill no.") : QStringLiteral("Reference"),
                           r.reference(), QStringLiteral("reference")));
  rows.push_back(ofKind(QStringLiteral("divider"), QStringLiteral("divider.items")));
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
    rows.push_back(plain(QStringLiteral("item.%1").arg(i), sub.join(QStringLiteral(" ")), name, figure));
  }
  const Json totals = r.totals();
  for (const char* head : {"cgst", "sgst", "igst"}) {
    const auto v = textAt(totals, head);
    if (nonZero(v))
      rows.push_back(plain(QStringLiteral("tax.") + QLatin1String(head), {}, QString::fromLatin1(head).toUpper(),
                           OnbFmt::moneyText(*v)));
  }
  const auto round = textAt(totals, "adjustment") ? textAt(totals, "adjustment") : textAt(totals, "roundOff");
  if (nonZero(round))
    rows.push_back(plain(QStringLiteral("roundOff"), {}, QStringLiteral("Round off"), PromptEntry::signedMoney(*round)));
  if (const auto gross = textAt(totals, "gross")) {
    PromptEntryRow total = plain(QStringLiteral("totals"), {}, QStringLiteral("Total"), OnbFmt::moneyText(*gross));
    total.strong = true;
    rows.push_back(std::move(total));
  } else if (const auto amount = r.amount()) {
    PromptEntryRow total = plain(QStringLiteral("totals"), {}, QStringLiteral("Amount"), OnbFmt::moneyText(*amount));
    total.strong = true;
    rows.push_back(std::move(total));
  }
  billWiseRow(rows, r);
  for (auto& row : rows) row.card = QStringLiteral("bill");
  return rows;
}

std::vector<PromptEntryRow> PromptEntry::moneyEntry(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                    const QDate& today) {
  Rows rows;
  headRows(rows, r, answers, today);
  rows.push_back(ofKind(QStringLiteral("divider"), QStringLiteral("divider.party")));
  PromptEntryRow amount = plain(QStringLiteral("totals"), {}, QStringLiteral("Amount"),
                                r.amount() ? OnbFmt::moneyText(*r.amount()) : QStringLiteral("Add"));
  amount.strong = true;
  if (!r.amount()) amount.tone = QStringLiteral("accent");
  rows.push_back(std::move(amount));
  partyRows(rows, r, answers);
  const QString kind = r.kind().value_or(QString());
  const QString via = kind == QLatin1String("Receipt")   ? QStringLiteral("RECEIVED INTO")
                      : kind == QLatin1String("Payment") ? QStringLiteral("PAID FROM")
                                                         : QStringLiteral("CASH OR BANK");
  const auto cashBank = r.entity("cashBank");
  if (cashBank || kind == QLatin1String("Receipt") || kind == QLatin1String("Payment")) {
    rows.push_back(ofKind(QStringLiteral("eyebrow"), QStringLiteral("via"), via));
    pickField(rows, QStringLiteral("cashBank"), cashBank ? textAt(*cashBank, "name") : std::nullopt,
              QStringLiteral("cash or bank account"), VoucherAlternative::of(cashBank, std::nullopt), answers);
  }
  const std::vector<Json> bills = r.billAllocations();
  if (!bills.empty()) {
    rows.push_back(ofKind(QStringLiteral("divider"), QStringLiteral("divider.bills")));
    rows.push_back(ofKind(QStringLiteral("eyebrow"), QStringLiteral("bills"),
                          bills.size() == 1 ? QStringLiteral("BILL IT SETTLES") : QStringLiteral("BILLS IT SETTLES")));
    for (size_t i = 0; i < bills.size(); ++i) {
      const Json& b = bills[i];
      const QString type = textAt(b, "bill_type").value_or(QString());
      const QString name = textAt(b, "name").value_or(QString());
      const QString text = type == QLatin1String("On Account") ? QStringLiteral("No bill (running balance)")
                           : type == QLatin1String("New Ref") ? QStringLiteral("New bill ") + name
                           : type == QLatin1String("Agst Ref") ? QStringLiteral("against ") + name
                                                               : (type + QLatin1Char(' ') + name).trimmed();
      rows.push_back(plain(QStringLiteral("bill.%1").arg(i), {}, text.trimmed(),
                           textAt(b, "amount") ? OnbFmt::moneyText(*textAt(b, "amount")) : QString()));
    }
  } else {
    billWiseRow(rows, r);
  }
  for (auto& row : rows) row.card = QStringLiteral("money");
  return rows;
}

std::vector<PromptEntryRow> PromptEntry::accountingEntry(const VoucherUnderstanding& r,
                                                         const QMap<QString, QString>& answers, const QDate& today) {
  Rows rows;
  headRows(rows, r, answers, today);
  rows.push_back(ofKind(QStringLiteral("divider"), QStringLiteral("divider.lines")));
  rows.push_back(ofKind(QStringLiteral("eyebrow"), QStringLiteral("lines"), QStringLiteral("LEDGERS")));
  for (const auto& line : r.ledgerLines()) {
    const Json& l = line.line;
    std::optional<Json> ledger;
    std::optional<QString> name;
    if (l.contains("ledger") && l["ledger"].is_object()) {
      ledger = l["ledger"];
      name = textAt(*ledger, "name");
    } else {
      name = textAt(l, "name");
    }
    const QString side = textAt(l, "side") == QStringLiteral("debit") ? QStringLiteral("Dr") : QStringLiteral("Cr");
    const auto amount = textAt(l, "amount");
    pickField(rows, line.id, name, QStringLiteral("ledger"), VoucherAlternative::of(ledger, l), answers, {}, side,
              amount ? OnbFmt::moneyText(*amount) : QString());
  }
  if (const auto debit = r.debitTotal()) {
    PromptEntryRow total = plain(QStringLiteral("totals"), {}, QStringLiteral("Total"), OnbFmt::moneyText(*debit));
    total.strong = true;
    rows.push_back(std::move(total));
  } else if (const auto amount = r.amount()) {
    PromptEntryRow total = plain(QStringLiteral("totals"), {}, QStringLiteral("Amount"), OnbFmt::moneyText(*amount));
    total.strong = true;
    rows.push_back(std::move(total));
  }
  for (auto& row : rows) row.card = QStringLiteral("accounting");
  return rows;
}

std::vector<PromptEntryRow> PromptEntry::cardRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                  const QDate& today) {
  if (isAccounting(r)) return accountingEntry(r, answers, today);
  if (isMoney(r)) return moneyEntry(r, answers, today);
  return billEntry(r, answers, today);
}

std::vector<PromptEntryRow> PromptEntry::rowsOf(const VoucherUnderstanding& r, bool numberAnswered, const QDate& today) {
  QMap<QString, QString> answers;
  if (numberAnswered) answers.insert(QStringLiteral("voucherNumber"), QString());
  return cardRows(r, answers, today);
}

std::vector<PromptEntryRow> PromptEntry::entryRows() const {
  const bool draft = draftShown();
  const bool review = reviewShown();
  if (!shown() && !draft && !review) return {};
  const QDate today = Clock::instance().nowUtc().toLocalTime().date();
  std::vector<PromptEntryRow> rows = review ? reviewRows(*state_->understanding(), state_->answers(), today)
                                     : draft ? draftRows(*state_->understanding(), state_->answers(), today)
                                             : cardRows(*state_->understanding(), state_->answers(), today);
  // The number's block glows as one under its flash key, a pick field under its answer id.
  const QString flash = state_->flashKey().value_or(QString());
  for (auto& r : rows)
    r.glow = !flash.isEmpty() && (flash == r.key || (flash == QLatin1String("voucherNumber") && r.key.startsWith(flash)) ||
                                  (r.kind == QLatin1String("pick") && flash == r.answerId));
  return rows;
}

std::vector<PromptEntryRow> PromptEntry::draftRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                   const QDate& today) {
  Rows rows;
  PromptEntryRow meta = ofKind(QStringLiteral("meta"), QStringLiteral("draft.kind"), metaLine(r));
  meta.caption = r.name("voucherType").value_or(VoucherPromptScreenState::kindTitle(r.kind()));
  meta.figure = VoucherPromptScreenState::dateText(r.dateIso(), false);
  rows.push_back(std::move(meta));
  const QString kind = r.kind().value_or(QString());
  const bool billKind = kind == QLatin1String("Sales") || kind == QLatin1String("Purchase") ||
                        kind == QLatin1String("Credit Note") || kind == QLatin1String("Debit Note");
  const bool accounting = isAccounting(r);
  const auto party = r.party();
  if (party) {
    static const QHash<QString, QString> words{{QStringLiteral("Sales"), QStringLiteral("SOLD TO")},
                                               {QStringLiteral("Purchase"), QStringLiteral("BOUGHT FROM")},
                                               {QStringLiteral("Credit Note"), QStringLiteral("RETURNED BY")},
                                               {QStringLiteral("Debit Note"), QStringLiteral("RETURNED TO")},
                                               {QStringLiteral("Payment"), QStringLiteral("PAID TO")},
                                               {QStringLiteral("Receipt"), QStringLiteral("RECEIVED FROM")}};
    rows.push_back(ofKind(QStringLiteral("divider"), QStringLiteral("divider.party")));
    rows.push_back(ofKind(QStringLiteral("eyebrow"), QStringLiteral("role"), words.value(kind, QStringLiteral("PARTY"))));
    static const QRegularExpression runs(QStringLiteral("\\s{2,}"));
    std::optional<QString> name = textAt(*party, "name");
    if (name) name = QString(*name).replace(runs, QStringLiteral(" ")).trimmed();
    Rows field;
    pickField(field, QStringLiteral("party"), name, QStringLiteral("party"), VoucherAlternative::of(party, std::nullopt),
              answers);
    field.front().key = QStringLiteral("draft.party");
    for (auto& f : field) rows.push_back(std::move(f));
  }
  // The lines a journal or contra holds, then the named items.
  QStringList lines;
  if (accounting)
    for (const auto& line : r.ledgerLines()) {
      const Json& l = line.line;
      std::optional<QString> name;
      if (l.contains("ledger") && l["ledger"].is_object()) name = textAt(l["ledger"], "name");
      if (!name) name = textAt(l, "name");
      lines << (textAt(l, "side") == QStringLiteral("debit") ? QStringLiteral("Dr ") : QStringLiteral("Cr ")) +
                   name.value_or(QStringLiteral("Choose the ledger")) + QStringLiteral(" · ") +
                   OnbFmt::moneyText(textAt(l, "amount").value_or(QString()));
    }
  for (const Json& it : r.items()) {
    if (!it.contains("item") || !it["item"].is_object()) continue;
    const auto name = textAt(it["item"], "name");
    if (!name) continue;
    const QString qty = (textAt(it, "quantity").value_or(QString()) + QLatin1Char(' ') + textAt(it, "unit").value_or(QString())).trimmed();
    lines << (qty.isEmpty() ? *name : *name + QStringLiteral(" · ") + qty);
  }
  const auto gapBox = [&] {
    PromptEntryRow head = ofKind(QStringLiteral("eyebrow"), QStringLiteral("draft.gapHead"), QStringLiteral("STILL NEEDED"));
    head.tone = QStringLiteral("warn");
    rows.push_back(std::move(head));
    const QStringList gaps = draftGaps(r);
    for (int i = 0; i < gaps.size(); ++i) {
      static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
      PromptEntryRow gap = plain(QStringLiteral("draft.gap.%1").arg(i), {}, QString(gaps[i]).replace(quoted, QStringLiteral("“\\1”")));
      gap.tone = QStringLiteral("warn");
      gap.strong = i == 0;
      rows.push_back(std::move(gap));
    }
  };
  if (billKind || !lines.isEmpty()) {
    rows.push_back(ofKind(QStringLiteral("divider"), QStringLiteral("divider.items")));
    rows.push_back(ofKind(QStringLiteral("eyebrow"), QStringLiteral("draft.itemsHead"),
                          lines.size() < 2 ? QStringLiteral("ITEM") : QStringLiteral("ITEMS")));
    if (billKind && !r.items().empty()) {
      for (auto& row : billEntry(r, answers, today))
        if (row.key.startsWith(QLatin1String("item."))) rows.push_back(std::move(row));
    } else {
      for (int i = 0; i < lines.size(); ++i) {
        PromptEntryRow line = plain(QStringLiteral("draft.line.%1").arg(i), {}, lines[i]);
        line.strong = true;
        rows.push_back(std::move(line));
      }
    }
    if (billKind) gapBox();
  }
  if (const auto amount = r.amount()) {
    rows.push_back(ofKind(QStringLiteral("divider"), QStringLiteral("divider.amount")));
    PromptEntryRow row = plain(QStringLiteral("draft.amount"), {}, QStringLiteral("Amount"), OnbFmt::moneyText(*amount));
    row.kind = QStringLiteral("line");
    if (isMoney(r) && !accounting) row.action = QStringLiteral("amount");
    rows.push_back(std::move(row));
  }
  if (!billKind) {
    rows.push_back(ofKind(QStringLiteral("divider"), QStringLiteral("divider.gap")));
    gapBox();
  }
  for (auto& row : rows) row.card = QStringLiteral("draft");
  return rows;
}

bool PromptEntry::reviewShown() const {
  const auto& u = state_->understanding();
  if (state_->stage() != VoucherPromptScreenState::Stage::Review || !u) return false;
  const auto q = u->question();
  return q && q->baseId() == QLatin1String("fieldReview") && state_->pageIds().isEmpty();
}

QString PromptEntry::reviewDetail() const {
  if (!reviewShown()) return {};
  const auto q = state_->understanding()->question();
  if (!q->detail) return {};
  static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
  return QString(*q->detail).replace(quoted, QStringLiteral("“\\1”"));
}

std::vector<PromptEntryRow> PromptEntry::reviewRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                    const QDate& today) {
  Rows rows;
  PromptEntryRow kind = lineRow(QStringLiteral("fieldReview.kind"), QStringLiteral("Entry"),
                                VoucherPromptScreenState::kindTitle(r.kind()), QStringLiteral("kind"));
  kind.card = QStringLiteral("fieldReview.kind");
  rows.push_back(std::move(kind));
  if (isAccounting(r) || isMoney(r)) {
    for (auto& row : cardRows(r, answers, today)) rows.push_back(std::move(row));
    return rows;
  }
  // One card: the head line, the party, the items and the GST and total rows.
  Rows card;
  headRows(card, r, answers, today);
  card.erase(std::remove_if(card.begin(), card.end(),
                            [](const PromptEntryRow& row) { return row.key.startsWith(QLatin1String("voucherNumber")); }),
             card.end());
  card.push_back(ofKind(QStringLiteral("divider"), QStringLiteral("divider.party")));
  partyRows(card, r, answers);
  card.push_back(ofKind(QStringLiteral("divider"), QStringLiteral("divider.items")));
  const bool gross = textAt(r.totals(), "gross").has_value();
  for (auto& row : billEntry(r, answers, today)) {
    const bool item = row.key.startsWith(QLatin1String("item."));
    const bool tax = row.key.startsWith(QLatin1String("tax.")) || row.key == QLatin1String("roundOff") ||
                     row.key == QLatin1String("totals");
    if (item || (gross && tax)) card.push_back(std::move(row));
  }
  for (auto& row : card) {
    row.card = QStringLiteral("fieldReview");
    rows.push_back(std::move(row));
  }
  return rows;
}

QCoro::Task<void> PromptEntry::changeKind() {
  const auto u = state_->understanding();
  if (!u) co_return;
  const QString current = u->kind().value_or(QString());
  std::vector<PromptFoundRow> kinds;
  for (const char* k : {"Sales", "Purchase", "Credit Note", "Debit Note"})
    kinds.push_back({QStringLiteral("fieldReview.kind.") + QLatin1String(k), QLatin1String(k),
                     VoucherPromptScreenState::kindTitle(QString::fromLatin1(k))});
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openChoice(QStringLiteral("Which entry?"), std::move(kinds), current);
  const std::optional<QString> picked = co_await std::move(sheet);
  if (!self || !picked || *picked == current) co_return;
  auto job = self->state_->edit(QStringLiteral("kind"), *picked,
                                QStringLiteral("Entry changed to ") + VoucherPromptScreenState::kindTitle(*picked) +
                                    QLatin1Char('.'),
                                QStringLiteral("date"), [](const VoucherUnderstanding& r) { return r.kind().value_or(QString()); });
  co_await std::move(job);
}

// ---- taps and the sheets behind them ----

void PromptEntry::tapRow(const QString& key) {
  if (state_->busy() || state_->settling()) return;
  const auto rows = rows_->rows();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const PromptEntryRow& r) { return r.key == key; });
  if (row == rows.end() || row->action.isEmpty()) return;
  const QString prefix = QStringLiteral("[PROMPT] ");
  if (row->action == QLatin1String("date"))
    launchAndLog(changeDate(), prefix);
  else if (row->action == QLatin1String("number"))
    launchAndLog(changeNumber(), prefix);
  else if (row->action == QLatin1String("reference"))
    launchAndLog(changeReference(), prefix);
  else if (row->action == QLatin1String("amount"))
    launchAndLog(changeDraftAmount(), prefix);
  else if (row->action == QLatin1String("kind"))
    launchAndLog(changeKind(), prefix);
  else if (row->action == QLatin1String("pick"))
    launchAndLog(openPicker(row->answerId, row->noun), prefix);
  else if (row->action == QLatin1String("alt"))
    launchAndLog([](QPointer<PromptEntry> self, PromptEntryRow r) -> QCoro::Task<void> {
      if (!self) co_return;
      co_await self->swap(r.answerId, r.noun, r.value, r.caption);
    }(this, *row), prefix);
}

QCoro::Task<void> PromptEntry::changeNumber() {
  const auto u = state_->understanding();
  if (!u) co_return;
  QString current;
  if (const auto number = u->entity("voucherNumber")) current = textAt(*number, "number").value_or(QString()).trimmed();
  const QString caption = u->items().empty() ? QStringLiteral("Voucher no.") : QStringLiteral("Bill no.");
  const QDate today = Clock::instance().nowUtc().toLocalTime().date();
  const QString note = booksOld(*u, today) ? oldBooksLine(*u) : QString();
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openText(QStringLiteral("The number on this bill"), current, caption, note);
  const std::optional<QString> typed = co_await std::move(sheet);
  if (!self || !typed || *typed == current) co_return;
  auto job = self->state_->edit(QStringLiteral("voucherNumber"), *typed,
                                caption + QStringLiteral(" is now ") + *typed + QLatin1Char('.'),
                                QStringLiteral("voucherNumber"), [](const VoucherUnderstanding& r) {
                                  const auto n = r.entity("voucherNumber");
                                  return n ? textAt(*n, "number").value_or(QString()) : QString();
                                });
  co_await std::move(job);
}

QCoro::Task<void> PromptEntry::changeReference() {
  const auto u = state_->understanding();
  if (!u) co_return;
  const QString kind = u->kind().value_or(QString());
  const bool purchaseSide = kind == QLatin1String("Purchase") || kind == QLatin1String("Debit Note");
  const QString current = u->reference().value_or(QString());
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openText(QStringLiteral("As printed on the bill"), current,
                                          purchaseSide ? QStringLiteral("Supplier's bill number")
                                                       : QStringLiteral("Reference number"));
  const std::optional<QString> typed = co_await std::move(sheet);
  if (!self || !typed || *typed == current) co_return;
  auto job = self->state_->edit(QStringLiteral("reference"), *typed,
                                QStringLiteral("Bill number is now ") + *typed + QLatin1Char('.'),
                                QStringLiteral("reference"),
                                [](const VoucherUnderstanding& r) { return r.reference().value_or(QString()); });
  co_await std::move(job);
}

QCoro::Task<void> PromptEntry::changeDate() {
  const auto u = state_->understanding();
  if (!u) co_return;
  const std::optional<QString> current = u->dateIso() ? std::optional(u->dateIso()->left(10)) : std::nullopt;
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openDate(current);
  const std::optional<QString> day = co_await std::move(sheet);
  if (!self || !day || day == current) co_return;
  auto job = self->state_->edit(QStringLiteral("date"), *day,
                                QStringLiteral("Date is now ") + VoucherPromptScreenState::dateText(*day, false) +
                                    QLatin1Char('.'),
                                QStringLiteral("date"), [](const VoucherUnderstanding& r) {
                                  return r.dateIso().value_or(QString()).left(10);
                                });
  co_await std::move(job);
}

QCoro::Task<void> PromptEntry::openPicker(QString answerId, QString noun) {
  const auto u = state_->understanding();
  if (!u) co_return;
  // What the field offers before anything is typed: its alternatives.
  std::vector<PromptFoundRow> first;
  std::optional<Json> master, line;
  const QString id = answerId.startsWith(QLatin1String("then.")) ? answerId.mid(5) : answerId;
  if (id == QLatin1String("party") || id == QLatin1String("cashBank") || id == QLatin1String("voucherType"))
    master = u->entity(id.toUtf8().constData());
  for (const auto& l : u->ledgerLines())
    if (l.id == id) {
      line = l.line;
      if (l.line.contains("ledger") && l.line["ledger"].is_object()) master = l.line["ledger"];
    }
  for (const auto& alt : VoucherAlternative::of(master, line))
    first.push_back({QStringLiteral("pick.") + alt.guid, alt.guid, alt.name});
  QPointer<PromptEntry> self(this);
  const QString kindName = answerId.endsWith(QLatin1String("voucherType")) ? QStringLiteral("voucherType")
                                                                           : QStringLiteral("ledger");
  auto sheet = state_->sheets()->openPicker(noun, kindName, std::move(first));
  const std::optional<PromptSheets::Picked> picked = co_await std::move(sheet);
  if (!self || !picked || !self->state_->understanding()) co_return;
  if (pickedGuid(*self->state_->understanding(), answerId) == picked->guid) co_return;
  co_await self->swap(answerId, noun, picked->guid, picked->name);
}

QCoro::Task<bool> PromptEntry::swap(QString answerId, QString noun, QString guid, QString name) {
  auto job = state_->edit(answerId, guid, PromptSheets::capital(noun) + QStringLiteral(" changed to ") + name +
                                              QLatin1Char('.'),
                          answerId, [answerId](const VoucherUnderstanding& r) { return pickedGuid(r, answerId); });
  co_return co_await std::move(job);
}

QCoro::Task<void> PromptEntry::changeDraftAmount() {
  const auto u = state_->understanding();
  if (!u || !u->amount()) co_return;
  const QString current = *u->amount();
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openNumber(QStringLiteral("Amount"), current);
  const std::optional<QString> typed = co_await std::move(sheet);
  if (!self || !typed || PromptSheets::trimZeros(*typed) == PromptSheets::trimZeros(current)) co_return;
  auto job = self->state_->edit(QStringLiteral("amount"), *typed,
                                QStringLiteral("Amount is now ") + OnbFmt::moneyText(*typed) + QLatin1Char('.'),
                                QStringLiteral("draft.amount"),
                                [](const VoucherUnderstanding& r) { return r.amount().value_or(QString()); });
  co_await std::move(job);
}
