#include "screens/mobile/voucher_prompt/prompt_entry.h"
#include "screens/mobile/voucher_prompt/prompt_balance.h"

#include "core/clock.h"
#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "core/async.h"
#include "screens/mobile/voucher_prompt/prompt_compose.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QVariantMap>
#include <QRegularExpression>
#include <QSet>

namespace {

std::optional<QString> entryTextAt(const Json& map, const char* key) {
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
                                                {"kind", [](const PromptEntryRow& r) { return int(r.kind); }},
                                                {"card", &PromptEntryRow::card},
                                                {"sub", &PromptEntryRow::sub},
                                                {"action", &PromptEntryRow::action},
                                                {"value", &PromptEntryRow::value},
                                                {"answerId", &PromptEntryRow::answerId},
                                                {"figureNote", &PromptEntryRow::figureNote},
                                                {"usual", &PromptEntryRow::usual},
                                                {"typeAction", &PromptEntryRow::typeAction},
                                                {"note", &PromptEntryRow::note},
                                                {"buttons", &PromptEntryRow::buttons},
                                                {"number", &PromptEntryRow::number}},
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
  const auto rows = entryRows();
  // Each voucher of a pair is headed by its number and kind over its first card.
  heads_.clear();
  const auto& u = state_->understanding();
  if (u && pairShown()) {
    const auto linked = u->linked();
    for (const auto& row : rows) {
      const QString key = QStringLiteral("pair.%1.head").arg(row.entry);
      if (row.entry < 0 || heads_.contains(row.card) ||
          std::any_of(heads_.cbegin(), heads_.cend(), [&](const CardHead& h) { return h.key == key; }))
        continue;
      heads_.insert(row.card, CardHead{key, QStringLiteral("%1 · ").arg(row.entry + 1) +
                                                VoucherPromptScreenState::kindTitle(linked[row.entry].kind()).toUpper()});
    }
  }
  rows_->setRows(rows);
  const auto tell = [this](QVariantList& told, QVariantList now, void (PromptEntry::*signal)()) {
    if (told == now) return;
    told = std::move(now);
    Q_EMIT(this->*signal)();
  };
  tell(toldEntry_, {shown(), readLine(), notes(), cards(), pairShown(), pairWhyText(), cardHeadKeys(), cardHeadTexts(), notice(), error()},
       &PromptEntry::entryChanged);
  tell(toldStop_, {stopShown(), stopReason(), stopMore(), tallySteps(), stopFoot()}, &PromptEntry::stopChanged);
  tell(toldReview_, {draftShown(), reviewShown(), reviewDetail()}, &PromptEntry::reviewChanged);
  tell(toldBusy_, {busyShown(), busyText(), busyStopShown()}, &PromptEntry::busyChanged);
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

bool PromptEntry::metaStacked(double width, double scale, double dateWidth, double typeWidth, bool chip) {
  // The date's icon and gap, the separator, the type's chevron, and the chip's pill.
  const double need = dateWidth + 24 + 26 + typeWidth + 24 + (chip ? 60 : 0);
  return width < 280 * scale || need > width;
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
  const auto type = entryTextAt(r.data(), "billType");
  if (!type) return std::nullopt;
  if (*type == QLatin1String("Agst Ref"))
    if (const auto bill = entryTextAt(r.data(), "billName")) return QStringLiteral("against ") + *bill;
  if (*type == QLatin1String("New Ref")) return QStringLiteral("New bill");
  if (*type == QLatin1String("On Account")) return QStringLiteral("No bill (running balance)");
  return type;
}

std::optional<QString> PromptEntry::booksAsOf(const VoucherUnderstanding& r) {
  const auto at = entryTextAt(r.data(), "booksAsOf");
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
  const auto at = entryTextAt(r.data(), "booksAsOf");
  if (!at || !today.isValid()) return false;
  const QDateTime when = QDateTime::fromString(*at, Qt::ISODateWithMs);
  return when.isValid() && when.toLocalTime().date() < today;
}

QString PromptEntry::oldBooksLine(const VoucherUnderstanding& r) {
  QString source;
  if (const auto number = r.entity("voucherNumber")) source = entryTextAt(*number, "source").value_or(QString());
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
  const QString value = entryTextAt(*number, "number").value_or(QString()).trimmed();
  std::vector<PromptEntryRow> rows{
      {QStringLiteral("voucherNumber"), {}, caption, value.isEmpty() ? QStringLiteral("Add") : value, false, false}};
  if (const auto clash = entryTextAt(*number, "clash")) {
    rows.push_back({QStringLiteral("voucherNumber.clash"), {}, *clash, {}, false, false, QStringLiteral("danger")});
    return rows;
  }
  if (numberAnswered || !booksOld(r, today)) {
    const QString source = entryTextAt(*number, "source").value_or(QString());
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
    if (const auto guid = entryTextAt(*master, "guid")) used.insert(*guid);
  const auto take = [&](const std::optional<Json>& from, const char* key) {
    if (!from || !from->is_object() || !from->contains(key) || !(*from)[key].is_array()) return;
    for (const Json& e : (*from)[key]) {
      if (out.size() >= 3) return;
      const auto guid = entryTextAt(e, "guid");
      const auto name = entryTextAt(e, "name");
      if (!guid || !name || used.contains(*guid)) continue;
      used.insert(*guid);
      QStringList parts;
      const auto said = entryTextAt(e, "detail") ? entryTextAt(e, "detail") : entryTextAt(e, "group");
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
  const auto state = entryTextAt(*party, "state");
  if (state && !state->isEmpty() && state != entryTextAt(r.data(), "companyState")) parts << *state;
  if (r.partyMatch() == QStringLiteral("close"))
    if (const auto said = r.partyText()) parts << QStringLiteral("you wrote “") + *said + QStringLiteral("”");
  return parts.join(QStringLiteral(" · "));
}

QString PromptEntry::pickedGuid(const VoucherUnderstanding& whole, const QString& answerId) {
  QString id = answerId;
  const VoucherUnderstanding r = id.startsWith(QLatin1String("then.")) ? entryAfter(whole, QStringLiteral("then.")) : whole;
  if (id.startsWith(QLatin1String("then."))) id = id.mid(5);
  if (id == QLatin1String("ledger.goods") || id == QLatin1String("ledger.roundoff") ||
      id.startsWith(QLatin1String("ledger.tax:")))
    return ledgerGuid(r, id).value_or(QString());
  if (id == QLatin1String("party") || id == QLatin1String("cashBank") || id == QLatin1String("voucherType")) {
    const auto e = r.entity(id.toUtf8().constData());
    return e ? entryTextAt(*e, "guid").value_or(QString()) : QString();
  }
  static const QRegularExpression listed(QStringLiteral("^(item|acct)\\.(\\d+)$"));
  const auto items = r.items();
  const auto isAccount = [](const Json& it) { return it.contains("account") && it["account"].is_boolean() && it["account"].get<bool>(); };
  if (const auto m = listed.match(id); m.hasMatch() && (m.captured(1) == QLatin1String("item") ||
                                                        std::any_of(items.begin(), items.end(), isAccount))) {
    // The bill's line list: "item.<i>" by position, "acct.<n>" the n-th ledger line among the lines.
    const int want = m.captured(2).toInt();
    int n = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const bool account = isAccount(items[i]);
      if (m.captured(1) == QLatin1String("item") ? int(i) != want : (!account || n++ != want)) continue;
      const char* key = account ? "ledger" : "item";
      return items[i].contains(key) && items[i][key].is_object() ? entryTextAt(items[i][key], "guid").value_or(QString()) : QString();
    }
    return {};
  }
  for (const auto& line : r.ledgerLines())
    if (line.id == id) {
      const Json& l = line.line;
      if (l.contains("ledger") && l["ledger"].is_object()) return entryTextAt(l["ledger"], "guid").value_or(QString());
      return entryTextAt(l, "ledgerGuid").value_or(QString());
    }
  for (const Json& l : r.reviewLines())
    if (entryTextAt(l, "answerId") == id) return entryTextAt(l, "ledgerGuid").value_or(QString());
  return {};
}

namespace {

using EntryRows = std::vector<PromptEntryRow>;

PromptEntryRow plain(QString key, QString caption, QString text, QString figure = {}) {
  PromptEntryRow row;
  row.key = std::move(key);
  row.caption = std::move(caption);
  row.text = std::move(text);
  row.figure = std::move(figure);
  return row;
}

PromptEntryRow ofKind(PromptRowKind::Kind kind, QString key, QString text = {}) {
  PromptEntryRow row;
  row.kind = kind;
  row.key = std::move(key);
  row.text = std::move(text);
  return row;
}

// A label with its value at the right; "Add" in the accent colour when there is no value.
PromptEntryRow lineRow(QString key, QString label, std::optional<QString> value, QString action) {
  PromptEntryRow row = ofKind(PromptRowKind::Line, std::move(key), std::move(label));
  const bool missing = !value || value->trimmed().isEmpty();
  row.figure = missing ? QStringLiteral("Add") : *value;
  if (missing) row.tone = QStringLiteral("accent");
  row.action = std::move(action);
  return row;
}

// The pick field: the name, or "Choose the <noun>", with its sub line; then "Or did you mean …" for the first
// alternative while the answer is not given.
void pickField(EntryRows& rows, const QString& answerId, const std::optional<QString>& name, const QString& noun,
               const std::vector<VoucherAlternative>& alternatives, const QMap<QString, QString>& answers,
               const QString& sub = {}, const QString& caption = {}, const QString& figure = {}) {
  PromptEntryRow row = ofKind(PromptRowKind::Pick, QStringLiteral("pick.") + answerId);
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
  PromptEntryRow alt = ofKind(PromptRowKind::Alt, QStringLiteral("alt.") + answerId + QLatin1Char('.') + first.guid,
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

void headRows(EntryRows& rows, const VoucherUnderstanding& r, const QMap<QString, QString>& answers, const QDate& today,
              const QString& prefix = {}, const QSet<QString>& autoPicked = {}) {
  PromptEntryRow meta = ofKind(PromptRowKind::Meta, QStringLiteral("date"), PromptEntry::metaLine(r));
  // Without a type name the date stands alone.
  meta.caption = r.name("voucherType").value_or(QString());
  meta.figure = VoucherPromptScreenState::dateText(r.dateIso(), false);
  meta.action = QStringLiteral("date");
  // The date opens the date sheet; the type asks its question again once answered, else offers the reading's
  // alternatives, else does nothing.
  meta.answerId = prefix + QStringLiteral("voucherType");
  meta.noun = r.items().empty() ? QStringLiteral("entry type") : QStringLiteral("bill type");
  if (!meta.caption.isEmpty()) {
    if (answers.contains(meta.answerId))
      meta.typeAction = QStringLiteral("ask");
    else if (!VoucherAlternative::of(r.entity("voucherType"), std::nullopt).empty())
      meta.typeAction = QStringLiteral("pick");
    meta.usual = autoPicked.contains(meta.answerId);
  }
  rows.push_back(std::move(meta));
  for (auto& row : PromptEntry::numberRows(r, answers.contains(prefix + QStringLiteral("voucherNumber")), today)) {
    if (row.key == QLatin1String("voucherNumber") || row.key == QLatin1String("voucherNumber.change"))
      row.action = QStringLiteral("number");
    if (row.key == QLatin1String("voucherNumber")) {
      row.kind = PromptRowKind::Line;
      if (row.figure == QLatin1String("Add")) row.tone = QStringLiteral("accent");
    }
    rows.push_back(std::move(row));
  }
}

void partyRows(EntryRows& rows, const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
               const QString& prefix = {}) {
  rows.push_back(ofKind(PromptRowKind::Eyebrow, QStringLiteral("role"), PromptEntry::role(r)));
  const auto party = r.party();
  pickField(rows, prefix + QStringLiteral("party"), party ? entryTextAt(*party, "name") : std::nullopt, QStringLiteral("party"),
            VoucherAlternative::of(party, std::nullopt), answers, PromptEntry::partySub(r));
}

bool nonZero(const std::optional<QString>& v) {
  if (!v) return false;
  bool ok = false;
  const double d = v->toDouble(&ok);
  return ok && d != 0;
}

void billWiseRow(EntryRows& rows, const VoucherUnderstanding& r) {
  if (const auto billWise = PromptEntry::billWiseText(r)) {
    PromptEntryRow row = plain(QStringLiteral("billWise"), QStringLiteral("Bill-wise"), *billWise);
    row.action = QStringLiteral("billWise");
    rows.push_back(std::move(row));
  }
}

// Marks the rows of one card: its name, the voucher of a pair they belong to, their keys under its prefix.
void stamp(EntryRows& rows, const PromptEntryLook& look, const QString& card) {
  for (auto& row : rows) {
    row.card = look.entry < 0 ? card : QStringLiteral("pair.%1.").arg(look.entry) + card;
    row.entry = look.entry;
    row.prefix = look.prefix;
    row.key = look.glowPrefix + row.key;
  }
}

}  // namespace

QString PromptEntry::detailDay(const QString& text, int currentYear) {
  static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  const QDate d = QDate::fromString(text, Qt::ISODate);
  if (!iso.match(text).hasMatch() || !d.isValid()) return text;
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  QString out = QString::number(d.day()) + QChar(0x00A0) + QLatin1String(months[d.month() - 1]);
  if (d.year() != currentYear) out += QChar(0x00A0) + QString::number(d.year());
  return out;
}

bool PromptEntry::pendingDetail(const VoucherUnderstanding& r, const VoucherDetailCategory& c, const VoucherDetailField& f) {
  return r.detailSource(c.key, f.key) == QStringLiteral("entry date") && r.detailPlace(c, f) == QLatin1String("velmora");
}

QString PromptEntry::detailSummary(const VoucherUnderstanding& r, const VoucherDetailCategory& c, int currentYear) {
  if (currentYear == 0) currentYear = Clock::instance().nowUtc().toLocalTime().date().year();
  // The word before the value and the word after it, by category and field.
  static const QHash<QString, std::pair<const char*, const char*>> words{
      {QStringLiteral("dispatch.lrNo"), {"LR", ""}},
      {QStringLiteral("dispatch.lrDate"), {"LR date", ""}},
      {QStringLiteral("dispatch.deliveryNoteNo"), {"Challan", ""}},
      {QStringLiteral("order.orderNo"), {"Order", ""}},
      {QStringLiteral("order.orderDate"), {"order date", ""}},
      {QStringLiteral("order.dueDate"), {"due", ""}},
      {QStringLiteral("order.otherReferences"), {"Ref", ""}},
      {QStringLiteral("order.creditDays"), {"", "days credit"}},
      {QStringLiteral("eway.billNo"), {"No.", ""}},
      {QStringLiteral("eway.billDate"), {"dated", ""}},
      {QStringLiteral("eway.distanceKm"), {"", "km"}},
      {QStringLiteral("einvoice.irn"), {"IRN", ""}},
      {QStringLiteral("einvoice.ackNo"), {"Ack", ""}},
      {QStringLiteral("einvoice.ackDate"), {"dated", ""}},
      {QStringLiteral("bank.instrumentDate"), {"dated", ""}},
      {QStringLiteral("bank.accountNo"), {"A/c", ""}},
      {QStringLiteral("bank.ifsc"), {"IFSC", ""}},
      {QStringLiteral("bank.favouring"), {"favouring", ""}},
      {QStringLiteral("linked.originalInvoiceNo"), {"Bill", ""}},
      {QStringLiteral("linked.originalInvoiceDate"), {"dated", ""}},
      {QStringLiteral("export.shippingBillNo"), {"Shipping bill", ""}},
      {QStringLiteral("export.billOfEntryNo"), {"Bill of entry", ""}},
      {QStringLiteral("export.portCode"), {"Port", ""}},
      {QStringLiteral("billTo.gstin"), {"GSTIN", ""}},
      {QStringLiteral("billTo.pincode"), {"PIN", ""}},
      {QStringLiteral("shipTo.gstin"), {"GSTIN", ""}},
      {QStringLiteral("shipTo.pincode"), {"PIN", ""}},
      {QStringLiteral("supplierBill.billDate"), {"dated", ""}}};
  static const QHash<QString, QString> transferNames{{QStringLiteral("Inter Bank Transfer"), QStringLiteral("NEFT / RTGS")},
                                                     {QStringLiteral("Same Bank Transfer"), QStringLiteral("Same bank transfer")},
                                                     {QStringLiteral("e-Fund Transfer"), QStringLiteral("Online transfer")},
                                                     {QStringLiteral("Electronic Cheque"), QStringLiteral("e-Cheque")},
                                                     {QStringLiteral("Electronic DD/PO"), QStringLiteral("e-DD / PO")},
                                                     {QStringLiteral("Others"), QStringLiteral("Other")}};
  const QString transfer = r.detail(QStringLiteral("bank"), QStringLiteral("transactionType")).value_or(QString());
  const bool cheque = transfer == QLatin1String("Cheque");
  const bool purchaseSide = r.kind() == QStringLiteral("Purchase") || r.kind() == QStringLiteral("Debit Note");
  const QString companyState = entryTextAt(r.data(), "companyState").value_or(QString());
  QStringList phrases;
  for (const VoucherDetailField& f : c.fields) {
    const auto value = r.detail(c.key, f.key);
    const QString id = c.key + QLatin1Char('.') + f.key;
    if (!value || pendingDetail(r, c, f) || (c.key == QLatin1String("bank") && cheque && f.key == QLatin1String("transactionType")))
      continue;
    QStringList phrase;
    bool repeat = true;
    if (id == QLatin1String("billTo.registration")) {
      phrase << QStringLiteral("GST ") + value->toLower();
      repeat = false;
    } else if (id == QLatin1String("billTo.placeOfSupply")) {
      phrase << (*value == companyState ? (purchaseSide ? QStringLiteral("local purchase") : QStringLiteral("local sale"))
                                        : QStringLiteral("supply to ") + *value);
      repeat = false;
    } else if (id == QLatin1String("bank.transactionType")) {
      phrase << transferNames.value(*value, *value);
      repeat = false;
    } else if (id == QLatin1String("bank.instrumentNo")) {
      phrase << (cheque ? QStringLiteral("Cheque no.")
                 : transfer == QLatin1String("e-Fund Transfer") || transfer == QLatin1String("Inter Bank Transfer") ||
                         transfer == QLatin1String("Same Bank Transfer")
                     ? QStringLiteral("UTR")
                     : QStringLiteral("No."));
    } else if (const auto w = words.constFind(id); w != words.cend() && *w->first) {
      phrase << QLatin1String(w->first);
    }
    if (repeat) {
      QString shown = *value;
      if (id == QLatin1String("eway.billNo")) {
        // A twelve-digit e-way bill number reads in fours that do not part.
        static const QRegularExpression twelve(QStringLiteral("^\\d{12}$"));
        if (twelve.match(shown).hasMatch()) shown = shown.left(4) + QChar(0x00A0) + shown.mid(4, 4) + QChar(0x00A0) + shown.mid(8);
      } else if (f.keyboard == QLatin1String("date")) {
        shown = detailDay(shown, currentYear);
      }
      phrase << shown;
    }
    if (const auto w = words.constFind(id); w != words.cend() && *w->second) phrase << QLatin1String(w->second);
    if (f.keyboard == QLatin1String("date") && r.detailSource(c.key, f.key) == QStringLiteral("bill date"))
      phrase << QStringLiteral("(bill") + QChar(0x00A0) + QStringLiteral("date)");
    QString joined = phrase.join(QLatin1Char(' '));
    if (joined.size() <= 14) joined.replace(QLatin1Char(' '), QChar(0x00A0));
    phrases << joined;
  }
  return phrases.join(QString(QChar(0x00A0)) + QChar(0x00B7) + QLatin1Char(' '));
}

QString PromptEntry::gstSource(const Json& line) {
  const auto rate = entryTextAt(line, "gstRate");
  if (!rate) return QStringLiteral("GST rate to be answered");
  const QString source = entryTextAt(line, "gstSource").value_or(QString());
  const QString head = PromptSheets::trimZeros(*rate) + QStringLiteral("% GST, ");
  if (sameBill(line)) return head + QStringLiteral("same as that bill");
  const QString label = source.isEmpty() || source == QLatin1String("said") ? QStringLiteral("as you said")
                        : source == QLatin1String("answered")               ? QStringLiteral("as you answered")
                        : source == QLatin1String("item master")            ? QStringLiteral("from the item in Tally")
                        : source.startsWith(QLatin1String("as on "))        ? QStringLiteral("same as ") + source.mid(6)
                                                                            : source;
  return VoucherPromptScreenState::keepDates(head + label);
}

bool PromptEntry::sameBill(const Json& line) {
  if (!entryTextAt(line, "gstRate") || !line.contains("lastToParty") || !line["lastToParty"].is_object()) return false;
  const auto number = entryTextAt(line["lastToParty"], "number");
  const QString source = entryTextAt(line, "gstSource").value_or(QString());
  return number && !number->isEmpty() && source.startsWith(QLatin1String("as on ")) && source.contains(*number);
}

std::optional<QString> PromptEntry::lastToParty(const VoucherUnderstanding& r, const Json& line, int currentYear) {
  if (!line.contains("lastToParty") || !line["lastToParty"].is_object()) return std::nullopt;
  const Json& last = line["lastToParty"];
  const auto rate = entryTextAt(last, "rate");
  if (!rate) return std::nullopt;
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  QString when;
  static const QRegularExpression ymd(QStringLiteral("^\\d{8}$"));
  if (const auto d = entryTextAt(last, "date"); d && ymd.match(*d).hasMatch()) {
    const int month = d->mid(4, 2).toInt();
    if (month >= 1 && month <= 12) {
      when = QStringLiteral(", %1 %2").arg(d->mid(6, 2).toInt()).arg(QLatin1String(months[month - 1]));
      if (d->left(4).toInt() != currentYear) when += QLatin1Char(' ') + d->left(4);
    }
  }
  const QString kind = r.kind().value_or(QString());
  const bool from = kind == QLatin1String("Purchase") || kind == QLatin1String("Debit Note");
  QString text = (from ? QStringLiteral("Last price from") : QStringLiteral("Last price to")) +
                 QStringLiteral(" this party: ") + OnbFmt::moneyText(*rate) + QStringLiteral(" per ") +
                 entryTextAt(last, "unit").value_or(QStringLiteral("unit"));
  if (const auto number = entryTextAt(last, "number"); number && !number->isEmpty())
    text += QStringLiteral(" on bill ") + *number + when;
  return VoucherPromptScreenState::keepDates(text);
}

bool PromptEntry::nameInWords(const QString& name, const QString& words) {
  const QStringList parts = name.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return false;
  QStringList escaped;
  for (const QString& p : parts) escaped << QRegularExpression::escape(p);
  const QRegularExpression whole(QStringLiteral("(?<![\\w])") + escaped.join(QStringLiteral("\\s+")) + QStringLiteral("(?![\\w])"),
                                 QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  return whole.match(words).hasMatch();
}

std::vector<PromptEntryRow> PromptEntry::itemNotes(const VoucherUnderstanding& r, int i, const Json& it,
                                                   const PromptEntryLook& look) {
  EntryRows rows;
  const auto note = [&](const QString& suffix, const QString& text, const QString& tone = QStringLiteral("muted")) {
    PromptEntryRow n = ofKind(PromptRowKind::Note, QStringLiteral("item.%1.").arg(i) + suffix, text);
    n.tone = tone;
    rows.push_back(std::move(n));
  };
  const auto last = lastToParty(r, it, look.currentYear);
  const bool same = sameBill(it);
  if (last) note(QStringLiteral("last"), same ? *last + QStringLiteral(", ") + PromptSheets::trimZeros(*entryTextAt(it, "gstRate")) + QStringLiteral("% GST") : *last);
  if (!(same && last)) note(QStringLiteral("gst"), gstSource(it), entryTextAt(it, "gstRate") ? QStringLiteral("muted") : QStringLiteral("accent"));
  if (const auto unitNote = entryTextAt(it, "unitNote")) {
    QString text = *unitNote;
    const qsizetype at = text.indexOf(QLatin1String(" taken as "));
    if (at >= 0) text.replace(at, 10, QStringLiteral(" = "));
    note(QStringLiteral("unit"), text);
  }
  if (it.contains("godown") && it["godown"].is_object())
    if (const auto godown = entryTextAt(it["godown"], "name")) note(QStringLiteral("godown"), QStringLiteral("Godown: ") + *godown);
  if (const QString was = look.wasNotes.value(QStringLiteral("item.%1").arg(i)); !was.isEmpty())
    note(QStringLiteral("was"), was, QStringLiteral("was"));
  return rows;
}

std::vector<PromptEntryRow> PromptEntry::itemRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                  const PromptEntryLook& look) {
  EntryRows rows;
  const std::vector<Json> items = r.items();
  const std::vector<Json> quote = r.quoteLines();
  const auto account = [](const Json& it) { return it.contains("account") && it["account"].is_boolean() && it["account"].get<bool>(); };
  const auto stock = std::count_if(items.begin(), items.end(), [&](const Json& it) { return !account(it); });
  rows.push_back(ofKind(PromptRowKind::Eyebrow, QStringLiteral("items.head"),
                        stock == 0   ? QStringLiteral("PARTICULARS")
                        : stock == 1 ? QStringLiteral("ITEM")
                                     : QStringLiteral("ITEMS · %1").arg(stock)));
  int n = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Json& it = items[i];
    const std::optional<Json> q = i < quote.size() ? std::optional(quote[i]) : std::nullopt;
    if (i > 0) rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.item.%1").arg(i)));
    const bool inclusive = entryTextAt(it, "basis") == QStringLiteral("inclusive");
    if (account(it)) {
      // A ledger line: its pick field under "acct.<n>", its amount on the number sheet, its Bill-wise asked again.
      const std::optional<Json> ledger = it.contains("ledger") && it["ledger"].is_object() ? std::optional(it["ledger"]) : std::nullopt;
      const QString id = QStringLiteral("acct.%1").arg(n);
      pickField(rows, id, ledger ? entryTextAt(*ledger, "name") : std::nullopt, QStringLiteral("ledger"),
                VoucherAlternative::of(ledger, it), answers, gstSource(it));
      const auto figure = (q && entryTextAt(*q, "taxable")) ? entryTextAt(*q, "taxable") : entryTextAt(it, "rate");
      PromptEntryRow amount = lineRow(QStringLiteral("account.%1.amount").arg(n), QStringLiteral("Amount"),
                                      figure ? std::optional(VoucherPromptScreenState::money(*figure)) : std::nullopt,
                                      QStringLiteral("lineAmount"));
      amount.value = QString::number(n);
      amount.caption = QStringLiteral("Change amount for ") +
                       (ledger && entryTextAt(*ledger, "name") ? *entryTextAt(*ledger, "name") : QStringLiteral("this ledger line"));
      rows.push_back(std::move(amount));
      if (it.contains("bill") && it["bill"].is_object()) {
        const QString type = entryTextAt(it["bill"], "bill_type").value_or(QString());
        const QString name = entryTextAt(it["bill"], "name").value_or(QString());
        PromptEntryRow bill = lineRow(QStringLiteral("account.%1.bill").arg(n), QStringLiteral("Bill-wise"),
                                      type == QLatin1String("On Account") ? QStringLiteral("On account")
                                      : type == QLatin1String("New Ref")  ? QStringLiteral("New bill ") + name
                                                                          : QStringLiteral("Against bill ") + name,
                                      QStringLiteral("lineBill"));
        bill.value = QString::number(n);
        rows.push_back(std::move(bill));
      }
      ++n;
      continue;
    }
    std::optional<QString> name;
    const std::optional<Json> master = it.contains("item") && it["item"].is_object() ? std::optional(it["item"]) : std::nullopt;
    if (master) name = entryTextAt(*master, "name");
    PromptEntryRow row = plain(QStringLiteral("item.%1").arg(i), {}, name.value_or(QStringLiteral("Choose the item")));
    if (!name) row.tone = QStringLiteral("accent");
    const QString unit = entryTextAt(it, "unit").value_or(entryTextAt(it, "unitSaid").value_or(QString())).trimmed();
    const auto rate = (q ? entryTextAt(*q, "enteredRate") : std::nullopt) ? entryTextAt(*q, "enteredRate")
                      : entryTextAt(it, "rate")                           ? entryTextAt(it, "rate")
                      : q                                            ? entryTextAt(*q, "netRate")
                                                                     : std::nullopt;
    const bool valueOnly = it.contains("amountOnly") && it["amountOnly"].is_boolean() && it["amountOnly"].get<bool>();
    if (valueOnly) {
      row.sub = QStringLiteral("Value only");
      if (it.contains("said") && it["said"].is_object())
        if (const auto said = entryTextAt(it["said"], "quantity")) row.sub += QStringLiteral(" · you said ") + *said;
    } else {
      const auto qty = entryTextAt(it, "quantity");
      row.sub = (qty ? (*qty + QLatin1Char(' ') + unit).trimmed() : QStringLiteral("quantity to add")) +
                QStringLiteral(" × ") + (rate ? OnbFmt::moneyText(*rate) : QStringLiteral("rate to add"));
    }
    if (q)
      if (const auto amount = entryTextAt(*q, "taxable")) {
        row.figure = VoucherPromptScreenState::money(*amount);
        if (inclusive) row.figureNote = QStringLiteral("Before GST");
      }
    row.action = QStringLiteral("item");
    rows.push_back(std::move(row));
    const auto note = [&](const QString& suffix, const QString& text) {
      PromptEntryRow x = ofKind(PromptRowKind::Note, QStringLiteral("item.%1.").arg(i) + suffix, text);
      x.tone = QStringLiteral("muted");
      rows.push_back(std::move(x));
    };
    if (valueOnly) note(QStringLiteral("stock"), QStringLiteral("Stock quantity will not change."));
    if (inclusive)
      note(QStringLiteral("basis"), (valueOnly ? QStringLiteral("Entered value") : QStringLiteral("Rate")) + QStringLiteral(" includes GST"));
    for (auto& x : itemNotes(r, int(i), it, look)) rows.push_back(std::move(x));
    // The line's confirmed batches, last in the row, with the way back to the batch page.
    QString confirmation;
    const auto batches = VoucherPromptScreenState::stockBatchSummary(r, int(i), &confirmation);
    if (!batches.empty()) {
      PromptEntryRow head = plain(QStringLiteral("entry.item.%1.batches").arg(i), {}, QStringLiteral("Batches"), QStringLiteral("Change"));
      head.action = QStringLiteral("changeBatches");
      head.value = confirmation;
      rows.push_back(std::move(head));
      for (size_t b = 0; b < batches.size(); ++b) {
        PromptEntryRow x = plain(QStringLiteral("entry.item.%1.batch.%2").arg(i).arg(b), {}, batches[b].batch);
        x.sub = batches[b].godown.isEmpty() ? batches[b].line : batches[b].line + QStringLiteral(" \u00b7 ") + batches[b].godown;
        x.tone = QStringLiteral("muted");
        rows.push_back(std::move(x));
      }
    }
    // "Or did you mean" under the row, unless the name was said as it stands or the item was answered.
    const auto alternatives = VoucherAlternative::of(master, it);
    const QString id = QStringLiteral("item.%1").arg(i);
    if (!alternatives.empty() && !answers.contains(id) && !(name && nameInWords(*name, entryTextAt(it, "sourceText").value_or(QString())))) {
      EntryRows alt;
      pickField(alt, id, name, QStringLiteral("item"), alternatives, answers);
      for (auto& a : alt)
        if (a.kind == PromptRowKind::Alt) rows.push_back(std::move(a));
    }
  }
  if (items.empty()) {
    PromptEntryRow none = plain(QStringLiteral("items.none"), {}, QStringLiteral("No item yet. Add one below."));
    none.tone = QStringLiteral("accent");
    rows.push_back(std::move(none));
  }
  PromptEntryRow add = ofKind(PromptRowKind::Add, QStringLiteral("addLine"),
                              stock > 0 ? QStringLiteral("Add an item") : QStringLiteral("Add a service or charge"));
  add.action = QStringLiteral("addLine");
  rows.push_back(std::move(add));
  return rows;
}

std::vector<PromptEntryRow> PromptEntry::billEntry(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                   const QDate& today, const PromptEntryLook& look) {
  EntryRows rows;
  headRows(rows, r, answers, today, look.prefix, look.autoPicked);
  rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.party")));
  partyRows(rows, r, answers, look.prefix);
  const QString kind = r.kind().value_or(QString());
  const bool purchaseSide = kind == QLatin1String("Purchase") || kind == QLatin1String("Debit Note");
  const auto categories = r.detailCategories();
  const auto supplierBill = std::find_if(categories.begin(), categories.end(),
                                         [](const VoucherDetailCategory& c) { return c.key == QLatin1String("supplierBill"); });
  if (supplierBill != categories.end()) {
    // The supplier's bill kept as a detail: its summary once the number is there.
    const bool numbered = r.detail(QStringLiteral("supplierBill"), QStringLiteral("billNo")).has_value();
    PromptEntryRow row = lineRow(QStringLiteral("reference"), supplierBill->title,
                                 numbered ? std::optional(PromptEntry::detailSummary(r, *supplierBill)) : std::nullopt,
                                 QStringLiteral("detail"));
    row.value = supplierBill->key;
    rows.push_back(std::move(row));
  } else if (purchaseSide || r.reference()) {
    rows.push_back(lineRow(QStringLiteral("reference"),
                           purchaseSide ? QStringLiteral("Supplier bill no.") : QStringLiteral("Reference"),
                           r.reference(), QStringLiteral("reference")));
  }
  rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.items")));
  for (auto& row : itemRows(r, answers, look)) rows.push_back(std::move(row));
  const Json totals = r.totals();
  if (entryTextAt(totals, "gross")) {
    rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.gst")));
    for (auto& row : gstRows(r, look.gstOpen)) rows.push_back(std::move(row));
  } else if (const auto amount = r.amount()) {
    PromptEntryRow total = plain(QStringLiteral("totals"), {}, QStringLiteral("Amount"), OnbFmt::moneyText(*amount));
    total.strong = true;
    rows.push_back(std::move(total));
  }
  if (billWiseText(r)) {
    rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.billWise")));
    billWiseRow(rows, r);
  }
  stamp(rows, look, QStringLiteral("bill"));
  return rows;
}

std::vector<PromptEntryRow> PromptEntry::gstRows(const VoucherUnderstanding& r, bool open) {
  EntryRows rows;
  const Json totals = r.totals();
  // One rate on every line names the block; mixed rates, or a line without one, leave it "GST".
  QSet<QString> rates;
  bool missing = false;
  for (const Json& it : r.items()) {
    const auto rate = entryTextAt(it, "gstRate");
    if (rate)
      rates.insert(PromptSheets::trimZeros(*rate));
    else
      missing = true;
  }
  const QString label = !missing && rates.size() == 1 ? QStringLiteral("GST ") + *rates.begin() + QLatin1Char('%')
                                                      : QStringLiteral("GST");
  PromptEntryRow head = ofKind(PromptRowKind::Line, QStringLiteral("gst"), label);
  head.figure = VoucherPromptScreenState::money(entryTextAt(totals, "tax").value_or(QStringLiteral("0")));
  head.action = QStringLiteral("gst");
  head.value = open ? QStringLiteral("open") : QString();
  rows.push_back(std::move(head));
  const auto row = [&](QString key, QString caption, const std::optional<QString>& amount) {
    PromptEntryRow r = ofKind(PromptRowKind::Sub, std::move(key), std::move(caption));
    r.figure = VoucherPromptScreenState::money(amount.value_or(QString()));
    rows.push_back(std::move(r));
  };
  if (open) {
    row(QStringLiteral("gst.taxable"), QStringLiteral("Taxable value"), entryTextAt(totals, "taxable"));
    const auto ledgers = r.taxLedgerEntities();
    const bool intra = r.taxMode() == QStringLiteral("intraState");
    if (ledgers.empty()) {
      if (intra) {
        row(QStringLiteral("gst.cgst"), QStringLiteral("CGST"), entryTextAt(totals, "cgst"));
        row(QStringLiteral("gst.sgst"), QStringLiteral("SGST"), entryTextAt(totals, "sgst"));
      } else {
        row(QStringLiteral("gst.igst"), QStringLiteral("IGST"), entryTextAt(totals, "igst"));
      }
    } else {
      QStringList keys;
      for (const auto& [key, ledger] : ledgers) keys << key;
      int i = 0;
      for (const auto& [caption, amount] : taxRows(keys, totals))
        row(QStringLiteral("gst.tax.%1").arg(i++), caption, amount);
    }
    if (const auto reason = r.taxReason()) {
      PromptEntryRow note = ofKind(PromptRowKind::Sub, QStringLiteral("gst.reason"),
                                   (intra ? QStringLiteral("CGST + SGST") : QStringLiteral("IGST")) +
                                       QStringLiteral(": ") + *reason);
      note.tone = QStringLiteral("muted");
      rows.push_back(std::move(note));
    }
  }
  // The round off shows whether the block is open or not.
  const auto round = entryTextAt(totals, "adjustment");
  if (nonZero(round)) {
    PromptEntryRow r = ofKind(PromptRowKind::Sub, QStringLiteral("gst.roundOff"), QStringLiteral("Round off"));
    r.figure = PromptEntry::signedMoney(*round);
    rows.push_back(std::move(r));
  }
  return rows;
}

std::vector<std::pair<QString, QString>> PromptEntry::taxRows(const QStringList& keys, const Json& totals) {
  std::vector<std::pair<QString, QString>> out;
  bool every = !keys.isEmpty();
  for (const QString& k : keys)
    if (!entryTextAt(totals, k.toUtf8().constData())) every = false;
  if (every) {
    for (const QString& k : keys) {
      const qsizetype at = k.indexOf(QLatin1Char('@'));
      const QString caption = at < 0 ? k : k.left(at) + QLatin1Char(' ') + k.mid(k.lastIndexOf(QLatin1Char('@')) + 1) +
                                               QLatin1Char('%');
      out.emplace_back(caption, *entryTextAt(totals, k.toUtf8().constData()));
    }
    return out;
  }
  QStringList names;
  QMap<QString, QStringList> ratesOf;
  for (const QString& k : keys) {
    const qsizetype at = k.indexOf(QLatin1Char('@'));
    const QString name = at < 0 ? k : k.left(at);
    if (!names.contains(name)) names << name;
    if (at >= 0) ratesOf[name] << k.mid(at + 1) + QLatin1Char('%');
  }
  for (const QString& name : names) {
    const QStringList rates = ratesOf.value(name);
    out.emplace_back(rates.isEmpty() ? name : name + QLatin1Char(' ') + rates.join(QStringLiteral(" + ")),
                     entryTextAt(totals, name.toLower().toUtf8().constData()).value_or(QString()));
  }
  return out;
}

std::vector<PromptLedgerLine> PromptEntry::ledgerLines(const VoucherUnderstanding& r) {
  std::vector<PromptLedgerLine> out;
  const QString kind = r.kind().value_or(QString());
  const bool purchaseSide = kind == QLatin1String("Purchase") || kind == QLatin1String("Debit Note");
  if (const auto goods = r.entity("goodsLedger"); goods && goods->is_object())
    out.push_back({std::make_shared<const Json>(*goods), QStringLiteral("ledger.goods"),
                   purchaseSide ? QStringLiteral("Purchase ledger") : QStringLiteral("Sales ledger")});
  for (const auto& [key, ledger] : r.taxLedgerEntities()) {
    QString id = key;
    const qsizetype at = id.indexOf(QLatin1Char('@'));
    if (at >= 0) id[at] = QLatin1Char(':');
    out.push_back({std::make_shared<const Json>(ledger), QStringLiteral("ledger.tax:") + id, (at < 0 ? key : key.left(at)) + QStringLiteral(" ledger")});
  }
  if (const auto round = r.entity("roundOffLedger"); round && round->is_object() && nonZero(entryTextAt(r.totals(), "adjustment")))
    out.push_back({std::make_shared<const Json>(*round), QStringLiteral("ledger.roundoff"), QStringLiteral("Round off ledger")});
  return out;
}

std::optional<QString> PromptEntry::ledgerGuid(const VoucherUnderstanding& r, const QString& id) {
  const auto guidOf = [](const std::optional<Json>& m) -> std::optional<QString> {
    return m && m->is_object() ? entryTextAt(*m, "guid") : std::nullopt;
  };
  if (id == QLatin1String("ledger.goods")) return guidOf(r.entity("goodsLedger"));
  if (id == QLatin1String("ledger.roundoff")) return guidOf(r.entity("roundOffLedger"));
  QString key = id;
  if (key.startsWith(QLatin1String("ledger.tax:"))) key = key.mid(11);
  if (const qsizetype colon = key.indexOf(QLatin1Char(':')); colon >= 0) key[colon] = QLatin1Char('@');
  for (const auto& [k, ledger] : r.taxLedgerEntities())
    if (k == key) return guidOf(ledger);
  return std::nullopt;
}

std::vector<PromptEntryRow> PromptEntry::moreCard(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                  const PromptEntryLook& look) {
  const auto lines = ledgerLines(r);
  if (lines.empty()) return {};
  EntryRows rows;
  QStringList names;
  for (const auto& l : lines)
    if (const auto n = entryTextAt(*l.entity, "name"); n && !n->isEmpty()) names << *n;
  PromptEntryRow head = ofKind(PromptRowKind::Plain, QStringLiteral("ledgers"), QStringLiteral("Ledgers it goes to in Tally"));
  head.strong = true;
  head.sub = look.moreOpen ? QString() : names.join(QStringLiteral(", "));
  head.action = QStringLiteral("ledgers");
  head.value = look.moreOpen ? QStringLiteral("open") : QString();
  rows.push_back(std::move(head));
  if (look.moreOpen)
    for (const auto& l : lines) {
      rows.push_back(ofKind(PromptRowKind::Eyebrow, QStringLiteral("ledgers.") + l.id, l.label.toUpper()));
      EntryRows field;
      pickField(field, look.prefix + l.id, entryTextAt(*l.entity, "name"), QStringLiteral("ledger"),
                VoucherAlternative::of(*l.entity, std::nullopt), answers);
      for (auto& f : field) {
        f.value = f.kind == PromptRowKind::Pick ? QStringLiteral("small") : f.value;
        rows.push_back(std::move(f));
      }
    }
  stamp(rows, look, QStringLiteral("ledgers"));
  return rows;
}

QString PromptEntry::entryAnswerPrefix(const VoucherUnderstanding& current, const VoucherUnderstanding& r) {
  const auto linked = current.linked();
  if (linked.empty()) return {};
  return linked.back().kind() == r.kind() ? QStringLiteral("then.") : QString();
}

VoucherUnderstanding PromptEntry::entryAfter(const VoucherUnderstanding& r, const QString& prefix) {
  if (prefix.isEmpty()) return r;
  const auto linked = r.linked();
  return linked.empty() ? r : linked.back();
}

bool PromptEntry::pairShown() const { return shown() && state_->understanding()->linked().size() >= 2; }

QString PromptEntry::pairWhy(const VoucherUnderstanding& r) {
  const auto linked = r.linked();
  std::optional<QString> cashBank;
  if (!linked.empty())
    if (const auto e = linked.back().entity("cashBank"); e && e->is_object()) cashBank = entryTextAt(*e, "name");
  const QString as = r.linkedAs().value_or(QString());
  if (as == QLatin1String("purchase_then_payment"))
    return QStringLiteral("Purchase bill + payment") + (cashBank ? QStringLiteral(" from ") + *cashBank : QString());
  if (as == QLatin1String("sale_then_receipt"))
    return QStringLiteral("Sales bill + receipt") + (cashBank ? QStringLiteral(" into ") + *cashBank : QString());
  return QStringLiteral("Check both vouchers below.");
}

std::vector<PromptEntryRow> PromptEntry::pairRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                  const QDate& today, const PromptEntryLook& look) {
  EntryRows rows;
  const auto linked = r.linked();
  for (size_t i = 0; i < linked.size(); ++i) {
    PromptEntryLook one = look;
    one.entry = static_cast<int>(i);
    one.glowPrefix = QStringLiteral("pair%1.").arg(i);
    one.prefix = entryAnswerPrefix(r, linked[i]);
    for (auto& row : cardRows(linked[i], answers, today, one)) rows.push_back(std::move(row));
  }
  return rows;
}

QString PromptEntry::pairWhyText() const { return pairShown() ? pairWhy(*state_->understanding()) : QString(); }

QStringList PromptEntry::cardHeadKeys() const {
  QStringList out;
  for (const QString& card : cards()) out << heads_.value(card).key;
  return out;
}

QStringList PromptEntry::cardHeadTexts() const {
  QStringList out;
  for (const QString& card : cards()) out << heads_.value(card).text;
  return out;
}

QString PromptEntry::notice() const { return shown() ? state_->notice_.value_or(QString()) : QString(); }
QString PromptEntry::error() const { return state_->error_.value_or(QString()); }

QString PromptEntry::possessive(const std::optional<QString>& name) {
  const QString n = name.value_or(QString()).trimmed();
  if (n.isEmpty()) return QStringLiteral("the party's");
  return n.endsWith(QLatin1Char('s'), Qt::CaseInsensitive) ? n + QLatin1Char('\'') : n + QStringLiteral("'s");
}

namespace {

// One ledger with its side and amount whose ledger a tap changes (the accounting card and the money card).
void ledgerLineRow(EntryRows& rows, const QString& answerId, const Json& line, const QMap<QString, QString>& answers) {
  const std::optional<Json> ledger = line.contains("ledger") && line["ledger"].is_object() ? std::optional(line["ledger"]) : std::nullopt;
  const QString side = entryTextAt(line, "side").value_or(QString());
  const bool less = line.contains("less") && line["less"].is_boolean() && line["less"].get<bool>();
  const QString sub = side == QLatin1String("debit")    ? QStringLiteral("Debit")
                      : side == QLatin1String("credit") ? QStringLiteral("Credit")
                      : less                            ? QStringLiteral("Less")
                                                        : QString();
  const auto amount = entryTextAt(line, "amount");
  pickField(rows, answerId, ledger ? entryTextAt(*ledger, "name") : std::nullopt, QStringLiteral("ledger"),
            VoucherAlternative::of(ledger, line), answers, sub, {},
            amount ? VoucherPromptScreenState::money(*amount) : QString());
}

bool plainDecimal(const std::optional<QString>& v) {
  static const QRegularExpression d(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
  return v && d.match(*v).hasMatch();
}

}  // namespace

std::vector<PromptEntryRow> PromptEntry::moneyEntry(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                    const QDate& today, const PromptEntryLook& look) {
  EntryRows rows;
  const QString p = look.prefix;
  const QString kind = r.kind().value_or(QString());
  const bool payment = kind == QLatin1String("Payment");
  if (p.isEmpty()) {
    headRows(rows, r, answers, today, {}, look.autoPicked);
  } else {
    rows.push_back(plain(QStringLiteral("head"), {},
                         r.name("voucherType").value_or(VoucherPromptScreenState::kindTitle(r.kind())) + QStringLiteral(" · ") +
                             VoucherPromptScreenState::dateText(r.dateIso(), false)));
    rows.back().strong = true;
  }
  rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.amount")));
  rows.push_back(ofKind(PromptRowKind::Eyebrow, QStringLiteral("amountHead"), QStringLiteral("AMOUNT")));
  PromptEntryRow amount = plain(QStringLiteral("amount"), {},
                                r.amount() ? VoucherPromptScreenState::money(*r.amount()) : QStringLiteral("Add the amount"));
  amount.kind = PromptRowKind::Hero;
  if (!r.amount()) amount.tone = QStringLiteral("accent");
  if (p.isEmpty()) amount.action = QStringLiteral("moneyAmount");
  rows.push_back(std::move(amount));
  rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.party")));
  rows.push_back(ofKind(PromptRowKind::Eyebrow, QStringLiteral("role"), PromptEntry::role(r)));
  const auto party = r.party();
  const std::optional<QString> partyName = party ? entryTextAt(*party, "name") : std::nullopt;
  if (p.isEmpty()) {
    pickField(rows, QStringLiteral("party"), partyName, QStringLiteral("party"), VoucherAlternative::of(party, std::nullopt),
              answers, PromptEntry::partySub(r));
  } else {
    PromptEntryRow name = plain(QStringLiteral("party"), {}, partyName.value_or(QString()));
    name.strong = true;
    rows.push_back(std::move(name));
  }
  const std::vector<Json> bills = r.billAllocations();
  const auto billType = entryTextAt(r.data(), "billType");
  if (bills.empty() && !billType && party && party->contains("billWise") && (*party)["billWise"].is_boolean() &&
      !(*party)["billWise"].get<bool>()) {
    PromptEntryRow note = plain(QStringLiteral("billWiseOff"), {},
                                partyName.value_or(QString()).simplified() + QStringLiteral(" is not kept bill-wise in Tally, so no bill is needed."));
    note.tone = QStringLiteral("muted");
    rows.push_back(std::move(note));
  }
  rows.push_back(ofKind(PromptRowKind::Eyebrow, QStringLiteral("via"), payment ? QStringLiteral("PAID FROM") : QStringLiteral("RECEIVED INTO")));
  const auto cashBank = r.entity("cashBank");
  const QString account = cashBank ? entryTextAt(*cashBank, "account").value_or(QString()) : QString();
  pickField(rows, p + QStringLiteral("cashBank"), cashBank ? entryTextAt(*cashBank, "name") : std::nullopt, QStringLiteral("bank or cash"),
            VoucherAlternative::of(cashBank, std::nullopt), answers,
            account == QLatin1String("od")     ? QStringLiteral("OD account")
            : account == QLatin1String("bank") ? QStringLiteral("Bank account")
            : account == QLatin1String("cash") ? QStringLiteral("Cash")
                                               : QString());
  for (const auto& line : r.ledgerLines()) {
    rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.") + line.id));
    ledgerLineRow(rows, p + line.id, line.line, answers);
  }
  if (!bills.empty() || billType) {
    rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.bills")));
    rows.push_back(ofKind(PromptRowKind::Eyebrow, QStringLiteral("bills"),
                          payment ? QStringLiteral("AGAINST ") + possessive(partyName).toUpper() + QStringLiteral(" BILLS")
                                  : QStringLiteral("AGAINST YOUR BILLS")));
    for (size_t i = 0; i < bills.size(); ++i) {
      const Json& b = bills[i];
      const QString type = entryTextAt(b, "bill_type").value_or(QString());
      const QString name = entryTextAt(b, "name").value_or(QString());
      PromptEntryRow row = plain(QStringLiteral("bill.%1").arg(i), {},
                                 type == QLatin1String("Agst Ref") ? QStringLiteral("Bill ") + name : type,
                                 entryTextAt(b, "amount") ? VoucherPromptScreenState::money(*entryTextAt(b, "amount")) : QString());
      if (const auto due = entryTextAt(b, "stillDue")) row.sub = OnbFmt::moneyText(*due) + QStringLiteral(" still due on ") + name;
      rows.push_back(std::move(row));
    }
    if (bills.empty()) rows.push_back(plain(QStringLiteral("billWise"), {}, billWiseText(r).value_or(QString())));
    if ((payment || kind == QLatin1String("Receipt")) && (p.isEmpty() || answers.contains(p + QStringLiteral("bill")))) {
      PromptEntryRow change = ofKind(PromptRowKind::Add, QStringLiteral("bills.change"), QStringLiteral("Choose other bills"));
      change.action = QStringLiteral("reopenBills");
      rows.push_back(std::move(change));
    }
  }
  stamp(rows, look, QStringLiteral("money"));
  return rows;
}

std::vector<PromptEntryRow> PromptEntry::accountingEntry(const VoucherUnderstanding& r,
                                                         const QMap<QString, QString>& answers, const QDate& today,
                                                         const PromptEntryLook& look) {
  EntryRows rows;
  headRows(rows, r, answers, today, look.prefix, look.autoPicked);
  rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.lines")));
  rows.push_back(ofKind(PromptRowKind::Eyebrow, QStringLiteral("lines"),
                        r.kind() == QStringLiteral("Contra") ? QStringLiteral("TRANSFER BETWEEN ACCOUNTS") : QStringLiteral("LEDGER ENTRIES")));
  const auto review = r.reviewLines();
  const auto understood = r.ledgerLines();
  int i = 0;
  if (!review.empty()) {
    for (const Json& l : review) {
      rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.review.%1").arg(i)));
      if (l.contains("answerId") && l["answerId"].is_string()) {
        Json line = {{"ledger", {{"guid", l.value("ledgerGuid", Json(""))}, {"name", l.value("name", Json(""))}}},
                     {"side", l.value("side", Json(""))},
                     {"amount", l.value("amount", Json(""))}};
        ledgerLineRow(rows, look.prefix + json::toQString(l["answerId"].get<std::string>()), line, answers);
      } else {
        const auto amount = entryTextAt(l, "amount");
        PromptEntryRow row = plain(QStringLiteral("review.%1").arg(i), {}, entryTextAt(l, "name").value_or(QString()),
                                   (amount ? OnbFmt::moneyText(*amount) : QString()) +
                                       (entryTextAt(l, "side") == QStringLiteral("debit") ? QStringLiteral(" Dr") : QStringLiteral(" Cr")));
        row.strong = true;
        rows.push_back(std::move(row));
      }
      ++i;
    }
  } else {
    for (const auto& line : understood) {
      rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.") + line.id));
      ledgerLineRow(rows, look.prefix + line.id, line.line, answers);
    }
  }
  if (review.empty() && understood.empty()) {
    PromptEntryRow none = plain(QStringLiteral("lines.none"), {}, QStringLiteral("Add the ledgers and amounts to check this entry."));
    none.tone = QStringLiteral("accent");
    rows.push_back(std::move(none));
  }
  const auto debit = r.debitTotal(), credit = r.creditTotal();
  if (plainDecimal(debit) && plainDecimal(credit)) {
    rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.totals")));
    PromptEntryRow d = plain(QStringLiteral("debitTotal"), {}, QStringLiteral("Debit  ") + OnbFmt::moneyText(*debit));
    d.strong = true;
    rows.push_back(std::move(d));
    PromptEntryRow c = plain(QStringLiteral("creditTotal"), {}, QStringLiteral("Credit  ") + OnbFmt::moneyText(*credit));
    c.strong = true;
    rows.push_back(std::move(c));
  }
  stamp(rows, look, QStringLiteral("accounting"));
  return rows;
}

std::vector<PromptEntryRow> PromptEntry::cardRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                  const QDate& today, const PromptEntryLook& look) {
  if (isAccounting(r)) return accountingEntry(r, answers, today, look);
  if (isMoney(r)) return moneyEntry(r, answers, today, look);
  EntryRows rows = billEntry(r, answers, today, look);
  for (auto& row : moreCard(r, answers, look)) rows.push_back(std::move(row));
  return rows;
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
  PromptEntryLook look;
  look.gstOpen = state_->gstOpen_;
  look.moreOpen = state_->moreOpen_;
  look.wasNotes = state_->wasNotes_;
  look.currentYear = today.year();
  look.autoPicked = state_->autoPicked();
  const VoucherUnderstanding& u = *state_->understanding();
  std::vector<PromptEntryRow> rows = review  ? reviewRows(u, state_->answers(), today)
                                     : draft ? draftRows(u, state_->answers(), today)
                                     : u.linked().size() >= 2 ? pairRows(u, state_->answers(), today, look)
                                                              : cardRows(u, state_->answers(), today, look);
  if (!review && !draft) {
    addBalanceRows(rows, u);
    // Each voucher's date offer, strip and details card follow its own cards.
    const auto linked = u.linked();
    if (linked.size() >= 2) {
      for (int i = static_cast<int>(linked.size()) - 1; i >= 0; --i) {
        PromptEntryLook one = look;
        one.entry = i;
        one.glowPrefix = QStringLiteral("pair%1.").arg(i);
        one.prefix = entryAnswerPrefix(u, linked[i]);
        auto at = rows.end();
        for (auto it = rows.begin(); it != rows.end(); ++it)
          if (it->entry == i) at = it + 1;
        auto more = detailRows(linked[i], one);
        rows.insert(at, std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
      }
    } else {
      for (auto& row : detailRows(u, look)) rows.push_back(std::move(row));
    }
  }
  // The number's block glows as one under its flash key, a pick field under its answer id.
  const QString flash = state_->flashKey().value_or(QString());
  for (auto& r : rows) {
    const QString prefix = r.entry >= 0 ? QStringLiteral("pair%1.").arg(r.entry) : QString();
    const QString own = r.key.mid(prefix.size());
    r.glow = !flash.isEmpty() &&
             (flash == r.key || (flash == prefix + QLatin1String("strip") && r.card.endsWith(QLatin1String("strip"))) || (flash == prefix + QLatin1String("voucherNumber") && r.key.startsWith(flash)) ||
              (flash == prefix + QLatin1String("totals") && own.startsWith(QLatin1String("gst"))) ||
              (r.action == QLatin1String("detail") && flash == prefix + QLatin1String("detail.") + r.value) ||
              ((r.kind == PromptRowKind::Pick || r.kind == PromptRowKind::Meta) && !r.answerId.isEmpty() &&
               flash == r.answerId));
  }
  return rows;
}

std::vector<PromptEntryRow> PromptEntry::draftRows(const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
                                                   const QDate& today) {
  EntryRows rows;
  PromptEntryRow meta = ofKind(PromptRowKind::Meta, QStringLiteral("draft.kind"), metaLine(r));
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
    rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.party")));
    rows.push_back(ofKind(PromptRowKind::Eyebrow, QStringLiteral("role"), words.value(kind, QStringLiteral("PARTY"))));
    static const QRegularExpression runs(QStringLiteral("\\s{2,}"));
    std::optional<QString> name = entryTextAt(*party, "name");
    if (name) name = QString(*name).replace(runs, QStringLiteral(" ")).trimmed();
    EntryRows field;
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
      if (l.contains("ledger") && l["ledger"].is_object()) name = entryTextAt(l["ledger"], "name");
      if (!name) name = entryTextAt(l, "name");
      lines << (entryTextAt(l, "side") == QStringLiteral("debit") ? QStringLiteral("Dr ") : QStringLiteral("Cr ")) +
                   name.value_or(QStringLiteral("Choose the ledger")) + QStringLiteral(" · ") +
                   OnbFmt::moneyText(entryTextAt(l, "amount").value_or(QString()));
    }
  for (const Json& it : r.items()) {
    if (!it.contains("item") || !it["item"].is_object()) continue;
    const auto name = entryTextAt(it["item"], "name");
    if (!name) continue;
    const QString qty = (entryTextAt(it, "quantity").value_or(QString()) + QLatin1Char(' ') + entryTextAt(it, "unit").value_or(QString())).trimmed();
    lines << (qty.isEmpty() ? *name : *name + QStringLiteral(" · ") + qty);
  }
  const auto gapBox = [&] {
    PromptEntryRow head = ofKind(PromptRowKind::Eyebrow, QStringLiteral("draft.gapHead"), QStringLiteral("STILL NEEDED"));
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
    rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.items")));
    rows.push_back(ofKind(PromptRowKind::Eyebrow, QStringLiteral("draft.itemsHead"),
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
    rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.amount")));
    PromptEntryRow row = plain(QStringLiteral("draft.amount"), {}, QStringLiteral("Amount"), OnbFmt::moneyText(*amount));
    row.kind = PromptRowKind::Line;
    if (isMoney(r) && !accounting) row.action = QStringLiteral("amount");
    rows.push_back(std::move(row));
  }
  if (!billKind) {
    rows.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.gap")));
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
  EntryRows rows;
  PromptEntryRow kind = lineRow(QStringLiteral("fieldReview.kind"), QStringLiteral("Entry"),
                                VoucherPromptScreenState::kindTitle(r.kind()), QStringLiteral("kind"));
  kind.card = QStringLiteral("fieldReview.kind");
  rows.push_back(std::move(kind));
  if (isAccounting(r) || isMoney(r)) {
    for (auto& row : cardRows(r, answers, today)) rows.push_back(std::move(row));
    return rows;
  }
  // One card: the head line, the party, the items and the GST and total rows.
  EntryRows card;
  headRows(card, r, answers, today);
  card.erase(std::remove_if(card.begin(), card.end(),
                            [](const PromptEntryRow& row) { return row.key.startsWith(QLatin1String("voucherNumber")); }),
             card.end());
  card.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.party")));
  partyRows(card, r, answers);
  card.push_back(ofKind(PromptRowKind::Divider, QStringLiteral("divider.items")));
  const bool gross = entryTextAt(r.totals(), "gross").has_value();
  for (auto& row : billEntry(r, answers, today)) {
    const bool item = row.key.startsWith(QLatin1String("item."));
    const bool tax = row.key.startsWith(QLatin1String("gst")) || row.key == QLatin1String("divider.gst");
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
                     VoucherPromptScreenState::kindTitle(QString::fromLatin1(k)), {}});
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

namespace {

// "20 tin", or "20" without a unit.
QString quantityPhrase(const QString& qty, const QString& unit) {
  return unit.isEmpty() ? qty : qty + QLatin1Char(' ') + unit;
}

}  // namespace

void PromptEntry::addBalanceRows(std::vector<PromptEntryRow>& rows, const VoucherUnderstanding& whole) const {
  const auto guidOf = [](const std::optional<Json>& p) -> QString {
    return p && p->is_object() ? json::textOf(*p, "guid") : QString();
  };
  const QString partyGuid = guidOf(whole.party());
  if (partyGuid.isEmpty()) return;
  const std::vector<VoucherUnderstanding> linked = whole.linked();
  const bool inPair = linked.size() >= 2;
  for (size_t i = 0; i < rows.size(); ++i) {
    const PromptEntryRow& r = rows[i];
    if (r.kind != PromptRowKind::Pick || r.answerId != r.prefix + QStringLiteral("party")) continue;
    const VoucherUnderstanding& e = r.entry >= 0 && size_t(r.entry) < linked.size() ? linked[size_t(r.entry)] : whole;
    if (guidOf(e.party()) != partyGuid) continue;
    const QString name = PromptBalance::tidy(e.name("party").value_or(QString()));
    std::vector<PromptEntryRow> block;
    const auto add = [&](const QString& key, const QString& text, const QString& style) {
      PromptEntryRow b;
      b.key = key.startsWith(QLatin1String("entry.")) ? key.mid(6) : key;
      b.text = text;
      b.kind = PromptRowKind::Balance;
      b.card = r.card;
      b.entry = r.entry;
      b.prefix = r.prefix;
      b.strong = style == QLatin1String("main");
      b.tone = style == QLatin1String("muted") ? QStringLiteral("muted") : QString();
      block.push_back(std::move(b));
    };
    if (const auto& b = state_->balance()) {
      const QString noun = PromptBalance::balanceNoun(e);
      const PromptBalanceBlock made =
          PromptBalance::block(*b, name, noun, inPair, PromptBalance::entryTotal(e), Clock::instance().nowUtc());
      for (const PromptBalanceRow& line : made.rows)
        // A balance kept while the next one loads was read for another entry: it cannot say this one.
        if (!(state_->balanceLoading() && line.key == QLatin1String("entry.balance.noChange"))) add(line.key, line.text, line.style);
      if (!block.empty() && !made.infoTip.isEmpty()) {
        block.front().action = QStringLiteral("balanceInfo");
        block.front().value = made.infoTip;
        block.front().noun = noun;
      }
    } else if (state_->balanceLoading()) {
      add(QStringLiteral("balance.loading"), QStringLiteral("Checking ") + PromptBalance::possessive(name) + QStringLiteral(" balance…"),
          QStringLiteral("muted"));
    }
    size_t at = i + 1;
    while (at < rows.size() && rows[at].entry == r.entry &&
           (rows[at].kind == PromptRowKind::Alt || rows[at].kind == PromptRowKind::Sub))
      ++at;
    rows.insert(rows.begin() + qsizetype(at), block.begin(), block.end());
    // One block: the first entry naming that party holds it.
    return;
  }
}

void PromptEntry::tapRow(const QString& key) {
  if (state_->busy() || state_->settling()) return;
  const auto rows = rows_->rows();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const PromptEntryRow& r) { return r.key == key; });
  if (row == rows.end() || row->action.isEmpty()) return;
  const QString prefix = QStringLiteral("[PROMPT] ");
  if (row->action == QLatin1String("balanceInfo")) {
    if (const auto& b = state_->balance())
      launchAndLog(state_->sheets()->openBalanceInfo(PromptBalance::infoPairs(*b, row->noun)), prefix);
  } else if (row->action == QLatin1String("gst")) {
    state_->gstOpen_ = !state_->gstOpen_;
    state_->refresh();
  } else if (row->action == QLatin1String("ledgers")) {
    state_->moreOpen_ = !state_->moreOpen_;
    state_->refresh();
  } else if (row->action == QLatin1String("billWise")) {
    launchAndLog(askOver(row->prefix + QStringLiteral("bill"), QStringLiteral("In the party's account"),
                         (row->entry >= 0 ? QStringLiteral("pair%1.").arg(row->entry) : QString()) +
                             QStringLiteral("reference")),
                 prefix);
  } else if (row->action == QLatin1String("item")) {
    launchAndLog(openItem(row->entry, row->key.section(QLatin1Char('.'), -1).toInt()), prefix);
  } else if (row->action == QLatin1String("changeBatches")) {
    launchAndLog(reask(row->value, QStringLiteral("Opening batch details")), prefix);
  } else if (row->action == QLatin1String("addLine")) {
    launchAndLog(addLineFlow(row->entry), prefix);
  } else if (row->action == QLatin1String("date"))
    launchAndLog(changeDate(row->entry), prefix);
  else if (row->action == QLatin1String("number"))
    launchAndLog(changeNumber(row->entry), prefix);
  else if (row->action == QLatin1String("reference"))
    launchAndLog(changeReference(row->entry), prefix);
  else if (row->action == QLatin1String("amount"))
    launchAndLog(changeDraftAmount(), prefix);
  else if (row->action == QLatin1String("kind"))
    launchAndLog(changeKind(), prefix);
  else if (row->action == QLatin1String("detail"))
    launchAndLog(openDetail(row->entry, row->value), prefix);
  else if (row->action == QLatin1String("pick"))
    launchAndLog(openPicker(row->answerId, row->noun), prefix);
  else if (row->action == QLatin1String("reopenBills"))
    launchAndLog(reopenMoneyBills(row->entry), prefix);
  else if (row->action == QLatin1String("moneyAmount"))
    launchAndLog(changeMoneyAmount(), prefix);
  else if (row->action == QLatin1String("lineAmount"))
    launchAndLog(changeLineAmount(row->entry, row->value.toInt()), prefix);
  else if (row->action == QLatin1String("lineBill"))
    launchAndLog(reask(QStringLiteral("acct.%1.bill").arg(row->value), QStringLiteral("Opening bill allocation")), prefix);
  else if (row->action == QLatin1String("alt"))
    launchAndLog([](QPointer<PromptEntry> self, PromptEntryRow r) -> QCoro::Task<void> {
      if (!self) co_return;
      co_await self->swap(r.answerId, r.noun, r.value, r.caption);
    }(this, *row), prefix);
}

void PromptEntry::tapType(const QString& key) {
  if (state_->busy() || state_->settling()) return;
  const auto rows = rows_->rows();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const PromptEntryRow& r) { return r.key == key; });
  if (row == rows.end() || row->kind != PromptRowKind::Meta || row->answerId.isEmpty()) return;
  if (row->typeAction == QLatin1String("ask")) {
    const auto u = state_->understanding();
    const bool items = u && !u->items().empty();
    launchAndLog(askOver(row->answerId, items ? QStringLiteral("Bill type") : QStringLiteral("Entry type"),
                         QStringLiteral("date")),
                 QStringLiteral("[PROMPT] "));
  } else if (row->typeAction == QLatin1String("pick")) {
    launchAndLog(openPicker(row->answerId, row->noun), QStringLiteral("[PROMPT] "));
  }
}

namespace {

// The voucher a row of a pair stands for, its answer prefix and its row-key prefix.
struct EntryTarget {
  VoucherUnderstanding reading;
  QString prefix;
  QString glow;
};

std::optional<EntryTarget> targetOf(const VoucherUnderstanding& u, int entry) {
  if (entry < 0) return EntryTarget{u, {}, {}};
  const auto linked = u.linked();
  if (entry >= static_cast<int>(linked.size())) return std::nullopt;
  return EntryTarget{linked[entry], PromptEntry::entryAnswerPrefix(u, linked[entry]), QStringLiteral("pair%1.").arg(entry)};
}

}  // namespace

QCoro::Task<void> PromptEntry::changeNumber(int entry) {
  const auto whole = state_->understanding();
  if (!whole) co_return;
  const auto target = targetOf(*whole, entry);
  if (!target) co_return;
  const VoucherUnderstanding* u = &target->reading;
  const QString answerPrefix = target->prefix, glow = target->glow;
  QString current;
  if (const auto number = u->entity("voucherNumber")) current = entryTextAt(*number, "number").value_or(QString()).trimmed();
  const QString caption = u->items().empty() ? QStringLiteral("Voucher no.") : QStringLiteral("Bill no.");
  const QDate today = Clock::instance().nowUtc().toLocalTime().date();
  const QString note = booksOld(*u, today) ? oldBooksLine(*u) : QString();
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openText(QStringLiteral("The number on this bill"), current, caption, note);
  const std::optional<QString> typed = co_await std::move(sheet);
  if (!self || !typed || *typed == current) co_return;
  auto job = self->state_->edit(answerPrefix + QStringLiteral("voucherNumber"), *typed,
                                caption + QStringLiteral(" is now ") + *typed + QLatin1Char('.'),
                                glow + QStringLiteral("voucherNumber"), [answerPrefix](const VoucherUnderstanding& r) {
                                  const auto n = entryAfter(r, answerPrefix).entity("voucherNumber");
                                  return n ? entryTextAt(*n, "number").value_or(QString()) : QString();
                                });
  co_await std::move(job);
}

QCoro::Task<void> PromptEntry::changeReference(int entry) {
  const auto whole = state_->understanding();
  if (!whole) co_return;
  const auto target = targetOf(*whole, entry);
  if (!target) co_return;
  const VoucherUnderstanding* u = &target->reading;
  const QString answerPrefix = target->prefix, glow = target->glow;
  const QString kind = u->kind().value_or(QString());
  const bool purchaseSide = kind == QLatin1String("Purchase") || kind == QLatin1String("Debit Note");
  const QString current = u->reference().value_or(QString());
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openText(QStringLiteral("As printed on the bill"), current,
                                          purchaseSide ? QStringLiteral("Supplier's bill number")
                                                       : QStringLiteral("Reference number"));
  const std::optional<QString> typed = co_await std::move(sheet);
  if (!self || !typed || *typed == current) co_return;
  auto job = self->state_->edit(answerPrefix + QStringLiteral("reference"), *typed,
                                QStringLiteral("Bill number is now ") + *typed + QLatin1Char('.'),
                                glow + QStringLiteral("reference"), [answerPrefix](const VoucherUnderstanding& r) {
                                  return entryAfter(r, answerPrefix).reference().value_or(QString());
                                });
  co_await std::move(job);
}

QCoro::Task<void> PromptEntry::openDetail(int entry, QString key) {
  const auto whole = state_->understanding();
  if (!whole) co_return;
  const auto target = targetOf(*whole, entry);
  if (!target) co_return;
  const VoucherUnderstanding& u = target->reading;
  const auto categories = u.detailCategories();
  const auto c = std::find_if(categories.begin(), categories.end(), [&](const VoucherDetailCategory& x) { return x.key == key; });
  if (c == categories.end() || c->fields.empty()) co_return;
  const VoucherDetailCategory category = *c;
  const QString answerPrefix = target->prefix, glow = target->glow;
  const QString draftKey = answerPrefix + category.key;
  state_->hideToast();
  PromptDetailSheetSetup setup;
  setup.category = category;
  setup.focusField = category.field;
  setup.draft = state_->detailDrafts_.value(draftKey);
  setup.today = Clock::instance().nowUtc().toLocalTime().date();
  for (const VoucherDetailField& x : category.fields) {
    // A value kept in Velmora that only copies the entry date counts as not filled.
    if (!pendingDetail(u, category, x)) {
      if (const auto v = u.detail(category.key, x.key)) setup.values.insert(x.key, *v);
    }
    if (const auto from = u.detailSource(category.key, x.key)) setup.sources.insert(x.key, *from);
    setup.places.insert(x.key, u.detailPlace(category, x));
  }
  QPointer<PromptEntry> self(this);
  QPointer<VoucherPromptScreenState> state(state_);
  auto sheet = state_->sheets()->detail()->openSheet(setup, [state, draftKey](QMap<QString, QString> draft) {
    if (!state) return;
    if (draft.isEmpty())
      state->detailDrafts_.remove(draftKey);
    else
      state->detailDrafts_.insert(draftKey, draft);
  }, state_->voice(), [state](bool on) {
    // The prompt's own words ignore what the voice input hears for the sheet.
    if (state) state->setSheetVoice(on);
  });
  const std::optional<QMap<QString, QString>> result = co_await std::move(sheet);
  // The one flow that acts on no answer: the screen going lets the sheet go with none.
  if (!self || !state) co_return;
  const QString title = category.key == QLatin1String("narration") ? QStringLiteral("Narration") : category.title;
  if (!result) {
    if (!self->state_->detailDrafts_.value(draftKey).isEmpty())
      self->state_->showToast({QStringLiteral("Not saved yet. What you typed in ") + title +
                                   QStringLiteral(" is kept; open it to save."),
                               nullptr, false});
    co_return;
  }
  if (result->isEmpty()) co_return;
  const QMap<QString, QString> changed = *result;
  QMap<QString, QString> answers;
  bool allEmpty = true;
  for (auto it = changed.begin(); it != changed.end(); ++it) {
    answers.insert(answerPrefix + QStringLiteral("detail.") + category.key + QLatin1Char('.') + it.key(), it.value());
    allEmpty = allEmpty && it.value().isEmpty();
  }
  auto job = self->state_->editMany(
      answers, title + (allEmpty ? QStringLiteral(" cleared.") : QStringLiteral(" saved.")),
      glow + QStringLiteral("detail.") + category.key, [answerPrefix, category](const VoucherUnderstanding& r) {
        const VoucherUnderstanding after = entryAfter(r, answerPrefix);
        QStringList values;
        for (const VoucherDetailField& x : category.fields) values << after.detail(category.key, x.key).value_or(QString());
        return values.join(QChar(0x0001));
      });
  const bool took = co_await std::move(job);
  // What did not go through is offered again the next time the category opens.
  if (self) {
    if (took)
      self->state_->detailDrafts_.remove(draftKey);
    else
      self->state_->detailDrafts_.insert(draftKey, changed);
  }
}

QCoro::Task<void> PromptEntry::changeDate(int entry) {
  const auto whole = state_->understanding();
  if (!whole) co_return;
  const auto target = targetOf(*whole, entry);
  if (!target) co_return;
  const VoucherUnderstanding* u = &target->reading;
  const QString answerPrefix = target->prefix, glow = target->glow;
  const std::optional<QString> current = u->dateIso() ? std::optional(u->dateIso()->left(10)) : std::nullopt;
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openDate(current);
  const std::optional<QString> day = co_await std::move(sheet);
  if (!self || !day || day == current) co_return;
  auto job = self->state_->edit(answerPrefix + QStringLiteral("date"), *day,
                                QStringLiteral("Date is now ") + VoucherPromptScreenState::dateText(*day, false) +
                                    QLatin1Char('.'),
                                glow + QStringLiteral("date"), [answerPrefix](const VoucherUnderstanding& r) {
                                  return entryAfter(r, answerPrefix).dateIso().value_or(QString()).left(10);
                                });
  co_await std::move(job);
}

QCoro::Task<void> PromptEntry::askOver(QString id, QString title, QString glowKey) {
  if (!state_->opening_ || !state_->opening_->client) co_return;
  QMap<QString, QString> answers = state_->answers_;
  answers.remove(id);
  const bool bill = id == QLatin1String("bill") || id.endsWith(QLatin1String(".bill"));
  if (bill) answers.insert(id + QStringLiteral(".edit"), QStringLiteral("1"));
  // This read only fetches the question's options: it makes nothing busy and replaces nothing on screen.
  std::optional<VoucherQuestion> asked;
  QPointer<PromptEntry> self(this);
  try {
    auto job = state_->ask(state_->words_.trimmed(), answers, false);
    const VoucherUnderstanding again = co_await std::move(job);
    for (const auto& q : again.questions())
      if (q.id == id) {
        asked = q;
        break;
      }
  } catch (...) {
    asked.reset();
  }
  if (!self) co_return;
  if (asked && !asked->options.empty()) {
    // The usual options first, each group in the question's order.
    std::vector<PromptFoundRow> rows;
    for (const bool usual : {true, false})
      for (const auto& o : asked->options) {
        if (o.books != usual) continue;
        QStringList sub;
        if (o.books) sub << QStringLiteral("Usual");
        if (o.detail && !o.detail->isEmpty())
          sub << QString(*o.detail)
                     .replace(QStringLiteral("Sundry Debtors"), QStringLiteral("Customer"))
                     .replace(QStringLiteral("Sundry Creditors"), QStringLiteral("Supplier"));
        rows.push_back({QStringLiteral("sheet.option.") + o.value, o.value, o.label, sub.join(QStringLiteral(" · "))});
      }
    const QString current = self->state_->answers_.value(id);
    auto sheet = self->state_->sheets()->openChoice(title, rows, current);
    const std::optional<QString> picked = co_await std::move(sheet);
    if (!self || !picked || *picked == current) co_return;
    QString label = *picked;
    for (const auto& o : asked->options)
      if (o.value == *picked) label = o.label;
    auto job = self->state_->edit(id, *picked, label + QLatin1Char('.'), glowKey);
    co_await std::move(job);
    co_return;
  }
  if (bill) {
    self->state_->notice_ = QStringLiteral("Could not load bill choices. Tap Bill-wise to try again.");
    self->state_->refresh();
    co_return;
  }
  auto job = self->reask(id, QStringLiteral("Asking again"));
  co_await std::move(job);
}

QCoro::Task<void> PromptEntry::reask(QString id, QString busyLabel) {
  VoucherPromptScreenState* s = state_;
  if (!s->answers_.contains(id)) co_return;
  const QString value = s->answers_.take(id);
  const std::optional<QString> context =
      s->contexts_.contains(id) ? std::optional(s->contexts_.take(id)) : std::nullopt;
  const std::optional<QString> label = s->labels_.contains(id) ? std::optional(s->labels_.take(id)) : std::nullopt;
  s->labelOrder_.removeOne(id);
  s->asked_.removeOne(id);
  QPointer<VoucherPromptScreenState> weak(s);
  s->undo_ = [weak, id, value, context, label] {
    if (!weak) return;
    weak->answers_.insert(id, value);
    if (context) weak->contexts_.insert(id, *context);
    if (label) {
      weak->labels_.insert(id, *label);
      weak->labelOrder_ << id;
    }
    weak->asked_ << id;
    weak->undo_ = nullptr;
    launchAndLog([](QPointer<VoucherPromptScreenState> st) -> QCoro::Task<void> {
      if (!st) co_return;
      auto job = st->understand(true, QStringLiteral("Putting it back"));
      co_await std::move(job);
    }(weak), QStringLiteral("[PROMPT] "));
  };
  auto job = s->understand(true, busyLabel);
  co_await std::move(job);
}

QCoro::Task<void> PromptEntry::openPicker(QString answerId, QString noun) {
  const auto u = state_->understanding();
  if (!u) co_return;
  std::optional<Json> master, line;
  const QString id = answerId.startsWith(QLatin1String("then.")) ? answerId.mid(5) : answerId;
  // A pair's later voucher offers its own alternatives.
  const VoucherUnderstanding base = answerId.startsWith(QLatin1String("then.")) ? entryAfter(*u, QStringLiteral("then.")) : *u;
  if (id == QLatin1String("party") || id == QLatin1String("cashBank") || id == QLatin1String("voucherType"))
    master = base.entity(id.toUtf8().constData());
  for (const auto& l : PromptEntry::ledgerLines(base))
    if (l.id == id) master = *l.entity;
  for (const auto& l : base.ledgerLines())
    if (l.id == id) {
      line = l.line;
      if (l.line.contains("ledger") && l.line["ledger"].is_object()) master = l.line["ledger"];
    }
  // A ledger line of the bill's line list, "acct.<n>".
  static const QRegularExpression listed(QStringLiteral("^acct\\.(\\d+)$"));
  if (const auto m = listed.match(id); m.hasMatch()) {
    int n = 0;
    for (const Json& it : base.items())
      if (it.contains("account") && it["account"].is_boolean() && it["account"].get<bool>() && n++ == m.captured(1).toInt()) {
        line = it;
        if (it.contains("ledger") && it["ledger"].is_object()) master = it["ledger"];
      }
  }
  PromptPickerSetup setup;
  setup.noun = noun;
  setup.kind = id == QLatin1String("voucherType") ? QStringLiteral("voucherType") : QStringLiteral("ledger");
  if (master && master->is_object()) setup.currentName = entryTextAt(*master, "name");
  if (id == QLatin1String("party")) setup.currentSub = partySub(base);
  if (id == QLatin1String("cashBank") && master && master->is_object()) {
    const QString account = entryTextAt(*master, "account").value_or(QString());
    if (account == QLatin1String("od")) setup.currentSub = QStringLiteral("OD account");
    else if (account == QLatin1String("bank")) setup.currentSub = QStringLiteral("Bank account");
    else if (account == QLatin1String("cash")) setup.currentSub = QStringLiteral("Cash");
  }
  for (const auto& alt : VoucherAlternative::of(master, line))
    setup.alternatives.push_back({QStringLiteral("sheet.alt.") + alt.guid, alt.guid, alt.name, alt.note.value_or(QString())});
  // The groups a search may offer, and the one that comes first.
  const QString kind = u->kind().value_or(QString());
  const bool buying = kind == QLatin1String("Purchase") || kind == QLatin1String("Debit Note");
  if (id == QLatin1String("ledger.goods")) {
    setup.only = QStringList{buying ? QStringLiteral("Purchase Accounts") : QStringLiteral("Sales Accounts")};
    setup.preferGroup = setup.only->front();
  } else if (id == QLatin1String("cashBank")) {
    setup.only = QStringList{QStringLiteral("Bank Accounts"), QStringLiteral("Cash-in-Hand"), QStringLiteral("Cash-in-hand"),
                             QStringLiteral("Bank OD A/c"), QStringLiteral("Bank OCC A/c")};
    setup.preferGroup = QStringLiteral("Bank Accounts");
  } else if (id.startsWith(QLatin1String("ledger.tax:"))) {
    setup.only = QStringList{QStringLiteral("Duties & Taxes")};
  } else if (id == QLatin1String("party")) {
    if (const auto p = u->party(); p && p->is_object())
      if (const auto group = entryTextAt(*p, "group")) setup.preferGroup = *group;
  }
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openPicker(std::move(setup));
  const std::optional<PromptSheets::Picked> picked = co_await std::move(sheet);
  if (!self || !picked || !self->state_->understanding()) co_return;
  if (pickedGuid(*self->state_->understanding(), answerId) == picked->guid) co_return;
  co_await self->swap(answerId, noun, picked->guid, picked->name);
}

QCoro::Task<void> PromptEntry::changeLineAmount(int entry, int n) {
  const auto whole = state_->understanding();
  if (!whole) co_return;
  const auto target = targetOf(*whole, entry);
  if (!target) co_return;
  std::optional<Json> line;
  int at = 0;
  for (const Json& it : target->reading.items())
    if (it.contains("account") && it["account"].is_boolean() && it["account"].get<bool>() && at++ == n) line = it;
  if (!line) co_return;
  const std::optional<QString> name =
      line->contains("ledger") && (*line)["ledger"].is_object() ? entryTextAt((*line)["ledger"], "name") : std::nullopt;
  const QString current = entryTextAt(*line, "rate").value_or(QString());
  const bool inclusive = entryTextAt(*line, "basis") == QStringLiteral("inclusive");
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openNumber(QStringLiteral("Amount for ") + name.value_or(QStringLiteral("this ledger line")),
                                            current, inclusive ? QStringLiteral("with GST") : QStringLiteral("before GST"));
  const std::optional<QString> typed = co_await std::move(sheet);
  if (!self || !typed || *typed == current) co_return;
  auto job = self->state_->edit(QStringLiteral("acct.%1.amount").arg(n), *typed, QStringLiteral("Amount updated."),
                                QStringLiteral("totals"), [n](const VoucherUnderstanding& r) {
                                  int k = 0;
                                  for (const Json& it : r.items())
                                    if (it.contains("account") && it["account"].is_boolean() && it["account"].get<bool>() && k++ == n)
                                      return entryTextAt(it, "rate").value_or(QString());
                                  return QString();
                                });
  co_await std::move(job);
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

QCoro::Task<void> PromptEntry::reopenMoneyBills(int entry) {
  VoucherPromptScreenState* s = state_;
  if (s->busy() || !s->understanding_) co_return;
  const VoucherUnderstanding whole = *s->understanding_;
  const auto target = targetOf(whole, entry);
  if (!target) co_return;
  const QString bill = entryAnswerPrefix(whole, target->reading) + QStringLiteral("bill");
  const auto answers = s->answers_;
  const auto contexts = s->contexts_;
  const auto labels = s->labels_;
  const auto order = s->labelOrder_;
  const auto asked = s->asked_;
  const auto groups = s->answerGroups_;
  const auto autoPicked = s->autoPicked_;
  const auto undo = s->undo_;
  s->answers_.remove(bill);
  s->contexts_.remove(bill);
  s->labels_.remove(bill);
  s->labelOrder_.removeAll(bill);
  s->asked_.removeAll(bill);
  s->answers_.insert(bill + QStringLiteral(".edit"), QStringLiteral("1"));
  s->contexts_.insert(bill + QStringLiteral(".edit"), s->contextFor(bill, whole));
  QPointer<VoucherPromptScreenState> weak(s);
  auto restore = std::make_shared<std::function<void()>>();
  *restore = [weak, whole, answers, contexts, labels, order, asked, groups, autoPicked, undo] {
    if (!weak) return;
    weak->cancelBusy_ = nullptr;
    weak->stopReading();
    weak->answers_ = answers;
    weak->contexts_ = contexts;
    weak->labels_ = labels;
    weak->labelOrder_ = order;
    weak->asked_ = asked;
    weak->answerGroups_ = groups;
    weak->autoPicked_ = autoPicked;
    weak->undo_ = undo;
    weak->understanding_ = whole;
    weak->stage_ = VoucherPromptScreenState::Stage::Review;
    weak->error_.reset();
    weak->notice_.reset();
    weak->saveDraft();
    weak->refresh();
  };
  s->undo_ = [restore] { (*restore)(); };
  s->cancelBusy_ = [restore] { (*restore)(); };
  const int generation = s->readGen_;
  auto job = s->understand(false, QStringLiteral("Choosing bills"), false, true);
  const bool took = co_await std::move(job);
  if (!weak || !weak->cancelBusy_) co_return;
  weak->cancelBusy_ = nullptr;
  if (weak->readGen_ == generation + 1 && !took) {
    const auto error = weak->error_;
    (*restore)();
    weak->error_ = error;
    weak->refresh();
  }
}

QCoro::Task<void> PromptEntry::changeMoneyAmount() {
  const auto u = state_->understanding();
  if (!u) co_return;
  const QString current = u->amount().value_or(QString());
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openNumber(QStringLiteral("Amount"), current);
  const std::optional<QString> typed = co_await std::move(sheet);
  if (!self || !typed || *typed == current) co_return;
  auto job = self->state_->edit(QStringLiteral("amount"), *typed,
                                QStringLiteral("Amount is now ") + OnbFmt::moneyText(*typed) + QLatin1Char('.'),
                                QStringLiteral("amount"),
                                [](const VoucherUnderstanding& r) { return r.amount().value_or(QString()); });
  co_await std::move(job);
}

QCoro::Task<void> PromptEntry::addLineFlow(int entry) {
  const auto whole = state_->understanding();
  if (!whole) co_return;
  const auto target = targetOf(*whole, entry);
  if (!target) co_return;
  const auto items = target->reading.items();
  const bool servicesOnly = !items.empty() && std::all_of(items.begin(), items.end(), [](const Json& it) {
    return it.contains("account") && it["account"].is_boolean() && it["account"].get<bool>();
  });
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openAddLine(servicesOnly);
  const std::optional<QString> words = co_await std::move(sheet);
  if (!self || !words || words->trimmed().isEmpty()) co_return;
  auto job = self->state_->addLine(*words);
  co_await std::move(job);
}

QCoro::Task<void> PromptEntry::openItem(int entry, int index) {
  const auto whole = state_->understanding();
  if (!whole) co_return;
  const auto target = targetOf(*whole, entry);
  if (!target) co_return;
  const VoucherUnderstanding r = target->reading;
  const auto items = r.items();
  if (index < 0 || index >= static_cast<int>(items.size())) co_return;
  const Json it = items[index];
  const auto quote = r.quoteLines();
  const std::optional<Json> q = index < static_cast<int>(quote.size()) ? std::optional(quote[index]) : std::nullopt;
  const std::optional<Json> master =
      it.contains("item") && it["item"].is_object() ? std::optional(it["item"]) : std::nullopt;
  const bool inclusive = entryTextAt(it, "basis") == QStringLiteral("inclusive");
  const bool valueOnly = it.contains("amountOnly") && it["amountOnly"].is_boolean() && it["amountOnly"].get<bool>();
  PromptItemSetup setup;
  setup.name = master ? entryTextAt(*master, "name") : std::nullopt;
  setup.valueOnly = valueOnly;
  setup.inclusive = inclusive;
  setup.quantity = entryTextAt(it, "quantity");
  setup.unit = entryTextAt(it, "unit").value_or(entryTextAt(it, "unitSaid").value_or(QString())).trimmed();
  setup.rate = (q && entryTextAt(*q, "enteredRate")) ? entryTextAt(*q, "enteredRate")
               : entryTextAt(it, "rate")            ? entryTextAt(it, "rate")
               : q                             ? entryTextAt(*q, "netRate")
                                               : std::nullopt;
  setup.line = q ? entryTextAt(*q, "taxable") : std::nullopt;
  setup.total = entryTextAt(r.totals(), "gross");
  if (it.contains("godown") && it["godown"].is_object()) setup.godown = entryTextAt(it["godown"], "name");
  setup.gst = gstSource(it);
  setup.canRemove = state_->canRemove(index);
  if (index == 0 && items.size() >= 2)
    setup.tiedNote = QStringLiteral("The first item is tied to the party in your line. To remove it, tap Change my line.");
  // The answers an edit makes, by the line's index.
  const QString basis = inclusive ? QStringLiteral("inclusive") : QStringLiteral("exclusive");
  const auto answersOf = [index, valueOnly, basis](const PromptItemEdit& e) {
    QMap<QString, QString> out;
    const QString id = QStringLiteral("item.%1").arg(index);
    if (e.guid) out.insert(id, *e.guid);
    if (e.quantity) out.insert(id + QStringLiteral(".quantity"), *e.quantity);
    if (e.rate) out.insert(id + (valueOnly ? QStringLiteral(".value") : QStringLiteral(".rate")), *e.rate + QLatin1Char('|') + basis);
    return out;
  };
  QPointer<VoucherPromptScreenState> weak(state_);
  setup.preview = [weak, answersOf, index](PromptItemEdit e) -> QCoro::Task<std::optional<PromptItemPreview>> {
    if (!weak) co_return std::nullopt;
    QMap<QString, QString> answers = weak->answers_;
    const auto more = answersOf(e);
    for (auto a = more.begin(); a != more.end(); ++a) answers.insert(a.key(), a.value());
    // Read once more without the model; the screen's reading stays as it is.
    auto job = weak->ask(weak->words_.trimmed(), answers, false);
    const VoucherUnderstanding again = co_await std::move(job);
    const auto lines = again.quoteLines();
    PromptItemPreview p;
    if (index < static_cast<int>(lines.size())) p.line = entryTextAt(lines[index], "taxable");
    p.total = entryTextAt(again.totals(), "gross");
    co_return p;
  };
  std::vector<PromptFoundRow> first;
  for (const auto& alt : VoucherAlternative::of(master, it))
    first.push_back({QStringLiteral("pick.") + alt.guid, alt.guid, alt.name, {}});
  QPointer<PromptSheets> sheets(state_->sheets());
  const std::optional<QString> currentName = setup.name;
  setup.pick = [sheets, first, currentName]() -> QCoro::Task<std::optional<std::pair<QString, QString>>> {
    if (!sheets) co_return std::nullopt;
    PromptPickerSetup picker;
    picker.noun = QStringLiteral("item");
    picker.kind = QStringLiteral("stockItem");
    picker.currentName = currentName;
    picker.alternatives = first;
    auto job = sheets->openPicker(std::move(picker));
    const auto picked = co_await std::move(job);
    if (!picked) co_return std::nullopt;
    co_return std::pair{picked->guid, picked->name};
  };
  QPointer<PromptEntry> self(this);
  const std::optional<QString> setup_name = setup.name, setup_rate = setup.rate;
  auto sheet = state_->sheets()->item()->openItem(std::move(setup));
  const std::optional<PromptItemEdit> got = co_await std::move(sheet);
  if (!self || !got) co_return;
  if (got->remove) {
    auto job = self->state_->removeLine(index);
    co_await std::move(job);
    co_return;
  }
  const QMap<QString, QString> answers = answersOf(*got);
  if (answers.isEmpty()) co_return;
  const auto phrase = [&](const QString& qty) { return quantityPhrase(qty, entryTextAt(it, "unit").value_or(entryTextAt(it, "unitSaid").value_or(QString())).trimmed()); };
  QStringList sentences;
  if (got->guid) sentences << QStringLiteral("Item is now ") + got->name.value_or(QString()) + QLatin1Char('.');
  if (got->quantity) sentences << QStringLiteral("Quantity is now ") + phrase(*got->quantity) + QLatin1Char('.');
  if (got->rate)
    sentences << (valueOnly ? QStringLiteral("Item value") : QStringLiteral("Rate")) + QStringLiteral(" is now ") +
                     OnbFmt::moneyText(*got->rate) + QLatin1Char('.');
  const QString message = sentences.size() == 1 ? sentences.front() : QStringLiteral("Item changed.");
  // What the line was, kept under its row once the change took.
  QStringList was;
  const QString unitText = entryTextAt(it, "unit").value_or(entryTextAt(it, "unitSaid").value_or(QString())).trimmed();
  if (got->guid && setup_name) was << QStringLiteral("was ") + *setup_name;
  if (got->quantity && entryTextAt(it, "quantity")) was << QStringLiteral("was ") + quantityPhrase(*entryTextAt(it, "quantity"), unitText);
  if (got->rate && setup_rate) was << QStringLiteral("was ") + OnbFmt::moneyText(*setup_rate);
  QPointer<VoucherPromptScreenState> screen(self->state_);
  auto job = self->state_->editMany(answers, message, QStringLiteral("item.%1").arg(index), [index](const VoucherUnderstanding& n) {
    const auto lines = n.items();
    if (index >= static_cast<int>(lines.size())) return QString();
    const Json& l = lines[index];
    const auto quote = n.quoteLines();
    QStringList parts;
    parts << (l.contains("item") && l["item"].is_object() ? entryTextAt(l["item"], "guid").value_or(QString()) : QString());
    parts << entryTextAt(l, "quantity").value_or(QString());
    parts << (index < static_cast<int>(quote.size()) ? entryTextAt(quote[index], "netRate").value_or(QString()) : QString());
    return parts.join(QLatin1Char('|'));
  });
  const bool took = co_await std::move(job);
  if (!took || !screen) co_return;
  screen->wasNotes_.clear();
  if (!was.isEmpty()) screen->wasNotes_.insert(QStringLiteral("item.%1").arg(index), was.join(QStringLiteral(" · ")));
  screen->refresh();
}
