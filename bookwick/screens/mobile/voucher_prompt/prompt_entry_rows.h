#pragma once
// The row makers the entry's cards share: a plain row, a row of a kind, a label with its value, the pick field,
// the head and party rows, and the marks of a card.
#include "screens/mobile/voucher_prompt/prompt_entry.h"
#include "core/json.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "kits/report/onb_fmt.h"
#include <nlohmann/json.hpp>
#include <QDate>
#include <QMap>

namespace entry_rows {

inline std::optional<QString> entryTextAt(const Json& map, const char* key) {
  if (!map.is_object() || !map.contains(key)) return std::nullopt;
  const Json& v = map[key];
  if (v.is_string()) return json::toQString(v);
  if (v.is_number()) return QString::fromStdString(v.dump());
  return std::nullopt;
}

using EntryRows = std::vector<PromptEntryRow>;

inline PromptEntryRow plain(QString key, QString caption, QString text, QString figure = {}) {
  PromptEntryRow row;
  row.key = std::move(key);
  row.caption = std::move(caption);
  row.text = std::move(text);
  row.figure = std::move(figure);
  return row;
}

inline PromptEntryRow ofKind(PromptRowKind::Kind kind, QString key, QString text = {}) {
  PromptEntryRow row;
  row.kind = kind;
  row.key = std::move(key);
  row.text = std::move(text);
  return row;
}

// A label with its value at the right; "Add" in the accent colour when there is no value.
inline PromptEntryRow lineRow(QString key, QString label, std::optional<QString> value, QString action) {
  PromptEntryRow row = ofKind(PromptRowKind::Line, std::move(key), std::move(label));
  const bool missing = !value || value->trimmed().isEmpty();
  row.figure = missing ? QStringLiteral("Add") : *value;
  if (missing) row.tone = QStringLiteral("accent");
  row.action = std::move(action);
  return row;
}

// The pick field: the name, or "Choose the <noun>", with its sub line; then "Or did you mean …" for the first
// alternative while the answer is not given.
inline void pickField(EntryRows& rows, const QString& answerId, const std::optional<QString>& name, const QString& noun,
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

inline void headRows(EntryRows& rows, const VoucherUnderstanding& r, const QMap<QString, QString>& answers, const QDate& today,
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

inline void partyRows(EntryRows& rows, const VoucherUnderstanding& r, const QMap<QString, QString>& answers,
               const QString& prefix = {}) {
  rows.push_back(ofKind(PromptRowKind::Eyebrow, QStringLiteral("role"), PromptEntry::role(r)));
  const auto party = r.party();
  pickField(rows, prefix + QStringLiteral("party"), party ? entryTextAt(*party, "name") : std::nullopt, QStringLiteral("party"),
            VoucherAlternative::of(party, std::nullopt), answers, PromptEntry::partySub(r));
}

inline bool nonZero(const std::optional<QString>& v) {
  if (!v) return false;
  bool ok = false;
  const double d = v->toDouble(&ok);
  return ok && d != 0;
}

inline void billWiseRow(EntryRows& rows, const VoucherUnderstanding& r) {
  if (const auto billWise = PromptEntry::billWiseText(r)) {
    PromptEntryRow row = plain(QStringLiteral("billWise"), QStringLiteral("Bill-wise"), *billWise);
    row.action = QStringLiteral("billWise");
    rows.push_back(std::move(row));
  }
}

// Marks the rows of one card: its name, the voucher of a pair they belong to, their keys under its prefix.
inline void stamp(EntryRows& rows, const PromptEntryLook& look, const QString& card) {
  for (auto& row : rows) {
    row.card = look.entry < 0 ? card : QStringLiteral("pair.%1.").arg(look.entry) + card;
    row.entry = look.entry;
    row.prefix = look.prefix;
    row.key = look.glowPrefix + row.key;
  }
}

}  // namespace entry_rows
