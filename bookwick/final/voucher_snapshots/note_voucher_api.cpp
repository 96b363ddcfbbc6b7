/*
 * Loads a Credit Note or Debit Note snapshot and refuses a reply that does not match the note
 * asked for. load checks the scope, picks the call by note type, waits for the reply and validates
 * it. validate first ties the reply to the scope, then checks the header, texts and lines, and
 * compares the party details with the ledger lines they repeat.
 */
#include "final/voucher_snapshots/note_voucher_api.h"

#include "final/voucher_snapshots/voucher_snapshot_frame.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace voucher_snapshot;

QString NoteVoucherApi::callName(const NoteVoucherScope& scope) {
  // Anything other than Credit Note gets the debit call, and pageId in the scope falls back the
  // same way, so checkScope has to run first to keep out a third type.
  return scope.noteType == u"Credit Note"_s ? u"getFinalCreditNoteVoucherSnapshot"_s
                                            : u"getFinalDebitNoteVoucherSnapshot"_s;
}

void NoteVoucherApi::checkScope(const NoteVoucherScope& scope) {
  // Trimming is for the blank test alone; the GUIDs go on as given.
  if ((scope.noteType != u"Credit Note"_s && scope.noteType != u"Debit Note"_s) || scope.companyGuid.trimmed().isEmpty() ||
      scope.voucherGuid.trimmed().isEmpty())
    refuse(u"Choose an exact note."_s);
}

QCoro::Task<Json> NoteVoucherApi::load(NoteVoucherScope scope) const {
  checkScope(scope);
  auto job = callSnapshot(call_, callName(scope), scope.companyGuid, scope.voucherGuid);
  Json reply = co_await std::move(job);
  validate(reply, scope);
  co_return reply;
}

void NoteVoucherApi::money(const Json& value) { voucher_snapshot::money(value, u"Invalid exact note amount."_s); }

void NoteVoucherApi::validate(const Json& reply, const NoteVoucherScope& scope) {
  // Repeated here because validate can be called without load, as the note screen does.
  checkScope(scope);
  // A true result accepts the reply at this point, before its header or lines are looked at.
  if (checkSelection(reply, scope.companyGuid, scope.voucherGuid, scope.pageId(), u"Note selection changed."_s)) return;
  const Json header = mapOf(member(reply, "header"));
  const std::string type = json::toStd(scope.noteType);
  if (member(header, "company_guid") != json::toStd(scope.companyGuid) ||
      member(header, "voucher_guid") != json::toStd(scope.voucherGuid) || member(header, "resolved_root") != type ||
      member(reply, "family") != type || flagSet(member(header, "is_deleted")) ||
      flagSet(member(header, "is_cancelled")) || flagSet(member(header, "is_optional")))
    refuse(u"Note admission changed."_s);
  if (!realYmd(member(header, "date"))) refuse(u"Note date is invalid."_s);
  for (const char* key : {"party_name", "party_group", "amount_label", "posting_context", "about_context",
                          "about_groups", "about_amount", "about_items", "about_bills"})
    if (!isText(reply, key)) refuse(u"Note details are incomplete."_s);
  LineCheck lines{u"Note lines are missing."_s, u"Note line identity changed."_s, u"Invalid exact note amount."_s};
  lines.guidsFirst = true;
  const Json& ledger = checkLines(reply, "ledger", scope.companyGuid, scope.voucherGuid, lines);
  checkLines(reply, "inventory", scope.companyGuid, scope.voucherGuid, lines);
  const Json& bills = checkLines(reply, "bills", scope.companyGuid, scope.voucherGuid, lines);
  const Json& partyLines = checkLines(reply, "party_lines", scope.companyGuid, scope.voucherGuid, lines);

  // Holds pointers into the ledger array, which stays unchanged while they are used.
  QHash<QString, const Json*> byId;
  for (const Json& l : ledger) byId.insert(idOf(l), &l);
  const auto samePartyLine = [&](const Json& line) {
    if (!line.is_object()) return false;
    const Json* source = byId.value(idOf(line), nullptr);
    if (!source) return false;
    const QString party = json::textForm(member(line, "is_party_ledger"));
    // The party mark may come as a boolean or as the number 1, so both text forms count.
    if (party != u"true"_s && party != u"1"_s) return false;
    for (const char* field : {"amount", "absolute_amount", "side", "ledger_name", "resolved_ledger_guid",
                              "reserved_group", "group_path"})
      if (!plainEqual(member(line, field), member(*source, field))) return false;
    return true;
  };
  for (const Json& line : partyLines)
    if (!samePartyLine(line)) refuse(u"Party detail changed."_s);
  const Json& party = member(reply, "party");
  if (!party.is_null() && !samePartyLine(party)) refuse(u"Party detail changed."_s);
  // A named party needs exactly one party line: with two, party has to be null. A null party
  // passes this test with any number of lines.
  if (!party.is_null() && partyLines.size() != 1) refuse(u"Party occurrence is ambiguous."_s);
  if (!wholeCountIs(reply, "bill_count", bills.size())) refuse(u"Bill references are incomplete."_s);
  money(member(reply, "party_amount"));
  money(member(reply, "voucher_foot"));
}
