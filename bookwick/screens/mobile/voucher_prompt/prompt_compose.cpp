/*
 * Builds the sentences of the compose and reading views from the shared VoucherPromptScreenState
 * at the moment they are asked for. The object keeps no copy of a text: the state's viewChanged
 * and wordsChanged both go to groups_, and the getters then read the state again. readLine turns
 * one reading into a sentence, and liveLine puts that sentence under the typed words. A reading,
 * or a set of heard spans, is used only while the text it was made from still equals the words on
 * screen, so a late answer cannot describe a newer line.
 */
#include "screens/mobile/voucher_prompt/prompt_compose.h"

#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "services/voucher_voice_input/voucher_voice_input.h"

#include <nlohmann/json.hpp>

#include <QDateTime>

namespace {

// A number comes back as its JSON text, so 2.5 gives "2.5". A missing key, a null, a boolean or an
// object gives nothing, but an empty string still counts as a value.
std::optional<QString> composeTextAt(const Json& map, const char* key) {
  if (!map.is_object() || !map.contains(key)) return std::nullopt;
  const Json& v = map[key];
  if (v.is_string()) return json::toQString(v);
  if (v.is_number()) return QString::fromStdString(v.dump());
  return std::nullopt;
}

std::optional<QString> nameOf(const std::optional<Json>& entity) {
  if (!entity) return std::nullopt;
  return composeTextAt(*entity, "name");
}

// Rows flagged as accounts are neither counted nor named. One item with quantity 10, unit "bag"
// and name "Rice" gives ": 10 bag of Rice"; two items give ": 2 items" with no quantity, unit or
// rate.
QString itemsPart(const VoucherUnderstanding& r) {
  std::vector<Json> items;
  for (const Json& it : r.items())
    if (!(it.contains("account") && it["account"].is_boolean() && it["account"].get<bool>())) items.push_back(it);
  if (items.empty()) return {};
  if (items.size() >= 2) return QStringLiteral(": %1 items").arg(items.size());
  const Json& it = items.front();
  QString qty;
  const auto quantity = composeTextAt(it, "quantity");
  std::optional<QString> unit = composeTextAt(it, "unit");
  // A blank unit counts as missing, and unitSaid takes its place. With neither, the quantity
  // stands alone, as in "10 Rice".
  if (!unit || unit->trimmed().isEmpty()) unit = composeTextAt(it, "unitSaid");
  if (unit) unit = unit->trimmed();
  if (quantity && unit && !unit->isEmpty())
    qty = *quantity + QLatin1Char(' ') + *unit + QStringLiteral(" of ");
  else if (quantity)
    qty = *quantity + QLatin1Char(' ');
  QString name = QStringLiteral("an item");
  // The name inside "item" comes before the one inside "said"; with neither, the sentence says "an
  // item".
  if (it.contains("item") && it["item"].is_object() && composeTextAt(it["item"], "name"))
    name = *composeTextAt(it["item"], "name");
  else if (it.contains("said") && it["said"].is_object() && composeTextAt(it["said"], "item"))
    name = *composeTextAt(it["said"], "item");
  QString out = QStringLiteral(": ") + qty + name;
  if (const auto rate = composeTextAt(it, "rate")) {
    out += QStringLiteral(" at ") + OnbFmt::moneyText(*rate);
    const auto basis = composeTextAt(it, "basis");
    // An absent basis equals neither word, so the rate then stands without any mention of GST.
    if (basis == QStringLiteral("inclusive")) out += QStringLiteral(" with GST");
    if (basis == QStringLiteral("exclusive")) out += QStringLiteral(" + GST");
  }
  return out;
}

// A category is listed when at least one of its fields has the source "said". The narration goes
// last under the name "note", wherever it stands among the categories, as in "transport, note".
QString alsoPart(const VoucherUnderstanding& r) {
  QStringList titles;
  bool note = false;
  for (const VoucherDetailCategory& c : r.detailCategories()) {
    bool said = false;
    for (const VoucherDetailField& f : c.fields)
      if (r.detailSource(c.key, f.key) == QStringLiteral("said")) said = true;
    if (!said) continue;
    if (c.key == QLatin1String("narration"))
      note = true;
    else
      titles << c.title.toLower();
  }
  if (note) titles << QStringLiteral("note");
  if (titles.isEmpty()) return {};
  return QStringLiteral(" Also from your line: ") + titles.join(QStringLiteral(", ")) + QLatin1Char('.');
}

}  // namespace

// The state is both parent and source: it deletes this object with itself, so the plain state_
// pointer stays valid for as long as the getters can run.
PromptCompose::PromptCompose(VoucherPromptScreenState* state) : QObject(state), state_(state) {
  connect(state, &VoucherPromptScreenState::viewChanged, this, [this] { groups_.tell(this); });
  connect(state, &VoucherPromptScreenState::wordsChanged, this, [this] { groups_.tell(this); });
}

QString PromptCompose::readLine(const VoucherUnderstanding& r) {
  const std::optional<QString> party = nameOf(r.party());
  const std::optional<QString> cashBank = r.name("cashBank");
  const std::optional<QString> amount = r.amount() ? std::optional<QString>(OnbFmt::moneyText(*r.amount())) : std::nullopt;
  // The lead word goes in together with its value, so an absent party drops " to " as well and
  // leaves no dangling word.
  const auto piece = [](const char* lead, const std::optional<QString>& v) {
    return v ? QString::fromUtf8(lead) + *v : QString();
  };
  const QString kind = r.kind().value_or(QString());
  QString s;
  if (kind == QLatin1String("Sales")) {
    s = QStringLiteral("A sale") + piece(" to ", party) + itemsPart(r) + QLatin1Char('.');
  } else if (kind == QLatin1String("Purchase")) {
    // A party named exactly "Cash" is worded as the way of buying, not as a seller. Any other
    // party follows "from", and a missing one leaves just "A purchase".
    s = party == QStringLiteral("Cash") ? QStringLiteral("A cash purchase")
                                         : QStringLiteral("A purchase") + piece(" from ", party);
    s += piece(", bill ", r.reference()) + itemsPart(r) + QLatin1Char('.');
  } else if (kind == QLatin1String("Payment")) {
    // With a party or an amount the sentence states what is known; with neither it turns into a
    // question. A line that gives just Cash reads "A cash payment. Who was paid, and how much?".
    if (party || amount)
      s = QStringLiteral("A payment") + piece(" of ", amount) + piece(" to ", party) + piece(" from ", cashBank) +
          QLatin1Char('.');
    else
      s = (cashBank == QStringLiteral("Cash") ? QStringLiteral("A cash payment")
                                              : QStringLiteral("A payment") + piece(" from ", cashBank)) +
          QStringLiteral(". Who was paid, and how much?");
  } else if (kind == QLatin1String("Receipt")) {
    if (party || amount)
      s = QStringLiteral("A receipt") + piece(" of ", amount) + piece(" from ", party) + piece(" into ", cashBank) +
          QLatin1Char('.');
    else
      s = QStringLiteral("A receipt. Who paid you, and how much?");
  } else if (kind == QLatin1String("Credit Note")) {
    s = QStringLiteral("Goods returned") + piece(" by ", party) + itemsPart(r) + QLatin1Char('.');
  } else if (kind == QLatin1String("Debit Note")) {
    s = QStringLiteral("Goods returned") + piece(" to ", party) + itemsPart(r) + QLatin1Char('.');
  } else if (kind.isEmpty()) {
    // Returns before alsoPart is added, so a reading without kind, amount and party is empty even
    // if it carries details. liveLine takes that as no entry yet.
    if (!amount && !party) return {};
    s = QStringLiteral("An entry") + piece(" of ", amount) + piece(" with ", party) + QLatin1Char('.');
  } else {
    s = VoucherPromptScreenState::kindTitle(kind) + piece(" of ", amount) + piece(" with ", party) + QLatin1Char('.');
  }
  return s + alsoPart(r);
}

QString PromptCompose::hint() const {
  return state_->listening() ? QStringLiteral("Listening… speak now") : QStringLiteral("Type the entry here");
}

QString PromptCompose::counter() const {
  // The size counts UTF-16 units, so an emoji can take two. At 5500 nothing shows; at 5501 the
  // text is "499 letters left".
  const qsizetype n = state_->words().size();
  return n > 5500 ? QStringLiteral("%1 letters left").arg(6000 - n) : QString();
}

bool PromptCompose::listening() const { return state_->listening(); }

QString PromptCompose::listeningText() const {
  if (!state_->listening()) return {};
  const QString s = state_->voice()->status();
  if (s == QLatin1String("finishing")) return QStringLiteral("Finishing your words…");
  if (s == QLatin1String("preparing")) return QStringLiteral("Starting the microphone…");
  return QStringLiteral("Listening… tap Done, then check your words.");
}

bool PromptCompose::showClear() const { return !state_->listening() && !state_->words().isEmpty(); }

QString PromptCompose::languageLabel() const {
  return VoucherPromptScreenState::dictationLanguageLabel(state_->voice(), state_->localeId());
}

// Builds the whole line instead of repeating its conditions, so the flag and the text cannot
// disagree.
bool PromptCompose::liveKnown() const { return !liveLine().isEmpty(); }

QString PromptCompose::liveLine() const {
  const QString t = state_->words().trimmed();
  if (t.isEmpty() || state_->listening() || state_->error_) return {};
  // The full reading counts as the entry now only if the trimmed words are still the ones it was
  // read from and the user has answered or changed something. One more typed letter ends that, and
  // the live reading is tried instead.
  const bool current = state_->understanding_ && state_->readText_ == t &&
                       (!state_->answers_.isEmpty() || !state_->changeLines_.isEmpty());
  std::optional<VoucherUnderstanding> r;
  if (current)
    r = state_->understanding_;
  else if (state_->liveText_ == t)
    r = state_->liveReading_;
  if (!r) return {};
  const QString summary = readLine(*r);
  QString line = current ? QStringLiteral("Your entry now  ") : QStringLiteral("Velmora sees  ");
  // An unavailable reading and one with an empty summary get the same prompt, so the line never
  // ends after its heading.
  if (r->status() == QLatin1String("unavailable") || summary.isEmpty())
    line += QStringLiteral("no entry yet. Say who, what and how much.");
  else
    line += summary;
  if (current && !state_->changeLines_.isEmpty())
    line += QStringLiteral("\nYour changes: ") + state_->changeLines_.join(QStringLiteral(" · "));
  return line;
}

QString PromptCompose::voiceNote() const {
  const VoucherVoiceInput* voice = state_->voice();
  if (!voice || state_->listening() || !voice->error()) return {};
  return *voice->error();
}

QString PromptCompose::error() const { return state_->error_.value_or(QString()); }
QString PromptCompose::notice() const { return state_->notice_.value_or(QString()); }
QString PromptCompose::keptNote() const {
  return state_->words().isEmpty() ? QString() : state_->keptNote_.value_or(QString());
}

// A typed character hides the draft card, and clearing the line brings it back, because this test
// leaves savedDraft_ itself alone.
bool PromptCompose::draftShown() const {
  return state_->words().isEmpty() && !state_->listening() && state_->savedDraft_.has_value();
}

QString PromptCompose::draftText() const {
  if (!state_->savedDraft_) return {};
  const auto t = composeTextAt(*state_->savedDraft_, "text");
  return QStringLiteral("“") + t.value_or(QString()) + QStringLiteral("”");
}

QString PromptCompose::isoDay(const QDateTime& local) { return local.date().toString(QStringLiteral("yyyy-MM-dd")); }

QString PromptCompose::clock(const QDateTime& local) {
  const int h = local.time().hour();
  // Hours 0 and 12 both show as 12 on the dial: 00:05 is "12:05 am", 12:05 is "12:05 pm" and 15:05
  // is "3:05 pm".
  const int dial = h % 12 == 0 ? 12 : h % 12;
  return QStringLiteral("%1:%2 %3")
      .arg(dial)
      .arg(local.time().minute(), 2, 10, QLatin1Char('0'))
      .arg(h < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

QString PromptCompose::draftStarted() const {
  if (!state_->savedDraft_) return {};
  const auto at = composeTextAt(*state_->savedDraft_, "at");
  if (!at) return {};
  // The stamp is tried with milliseconds and then without; if neither reads it, the card has no
  // "Started" text.
  QDateTime when = QDateTime::fromString(*at, Qt::ISODateWithMs);
  if (!when.isValid()) when = QDateTime::fromString(*at, Qt::ISODate);
  if (!when.isValid()) return {};
  // Day and clock both come from the local time. A stamp of 20:00 UTC reads 1:30 am of the next
  // day where the offset is +5:30.
  const QDateTime local = when.toLocalTime();
  return QStringLiteral("Started ") + VoucherPromptScreenState::dateText(isoDay(local), false) + QStringLiteral(", ") +
         clock(local);
}

bool PromptCompose::guideShown() const { return state_->words().isEmpty() && !state_->listening(); }

QString PromptCompose::readingTitle() const {
  return state_->slow_ ? QStringLiteral("Still reading…") : QStringLiteral("Reading your line…");
}

QString PromptCompose::readingLine() const {
  if (state_->slow_) return QStringLiteral("Big books take a few seconds. You can stop and try again; your words stay.");
  QStringList names;
  // Names are taken from the live reading only if it belongs to the words being read now;
  // otherwise the general sentence stands.
  if (state_->liveText_ == state_->words().trimmed() && state_->liveReading_) {
    const VoucherUnderstanding& r = *state_->liveReading_;
    if (const auto p = nameOf(r.party())) names << *p;
    for (const Json& it : r.items())
      if (it.contains("item") && it["item"].is_object())
        if (const auto n = composeTextAt(it["item"], "name")) names << *n;
  }
  // The party was added first, so the cut to two leaves the party and the first named item, or the
  // first two items when there is no party.
  names = names.mid(0, 2);
  if (names.isEmpty()) return QStringLiteral("Finding the party, the items and their rates in your books.");
  return QStringLiteral("Finding ") + names.join(QStringLiteral(" and ")) + QStringLiteral(" in your books.");
}

QString PromptCompose::heardMarkup() const {
  const QString text = state_->words();
  // The spans are offsets into heardText_. After any edit they would underline the wrong letters,
  // so the line then shows plain, still escaped.
  if (state_->heardSpans_.isEmpty() || state_->heardText_ != text) return text.toHtmlEscaped();
  QString out;
  qint64 cursor = 0;
  for (const auto& [start, end] : state_->heardSpans_) {
    // A span that overlaps the one before it, or runs past the end, is left out and its words stay
    // plain. In "sold 5 bags" the span 5 to 6 underlines just the 5.
    if (start < cursor || end > text.size()) continue;
    // Pieces are cut from the raw text and escaped one by one. Escaping the whole line first would
    // shift the offsets, as "&" becomes five characters.
    out += text.mid(cursor, start - cursor).toHtmlEscaped();
    out += QStringLiteral("<u>") + text.mid(start, end - start).toHtmlEscaped() + QStringLiteral("</u>");
    cursor = end;
  }
  out += text.mid(cursor).toHtmlEscaped();
  return out;
}

QString PromptCompose::quote() const { return QStringLiteral("“") + state_->words().trimmed() + QStringLiteral("”"); }

QString PromptCompose::changes() const {
  // Stays empty while a toast is up, even if there are changes to tell.
  if (state_->changeLines_.isEmpty() || state_->toast_) return {};
  return QStringLiteral("You changed on the entry: ") + state_->changeLines_.join(QLatin1Char(' '));
}
