/*
 * Prepares the answers of read calls ahead of time and hands them back together, per workspace and
 * company. prebuildDeckAnswer checks the caller, runs the named call inside its own request,
 * relays the reply and keeps the data of a successful one; getDeckAnswers returns what is kept. An
 * answer is filed under a SHA-256 of its method and body in canonical JSON, so the order of the
 * body's keys does not matter. Both routes and the workspace book's forgetCompany hook work on one
 * DeckAnswerBook.
 */
#include "standins/cloud/deck_answer_routes.h"
#include "standins/cloud/account_routes.h"

#include <QCryptographicHash>
#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace cloud_standin {

namespace {

// Any change to the escaping changes the hashed text and so the keys. The bytes are read as
// unsigned char because, where char is signed, the bytes of a multi-byte UTF-8 character would be
// negative and fall into the "below 0x20" case.
void writeString(std::string& out, const std::string& s) {
  static const char* const hex = "0123456789abcdef";
  out += '"';
  for (const unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += char(c);
        }
    }
  }
  out += '"';
}

void writeReal(std::string& out, double d) {
  char buf[64];
  // to_chars gives the shortest text that reads back as the same double, whatever the locale. That
  // is at most 24 characters, so the buffer cannot run out. 2.0 comes out as "2" and becomes "2.0"
  // below, while 0.5 and 1e+30 stay as they are.
  const auto end = std::to_chars(buf, buf + sizeof buf, d).ptr;
  std::string text(buf, end);
  // A whole real keeps a fractional part, so it never reads as an integer.
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  out += text;
}

// Compact JSON with every map's keys in UTF-16 code-unit order, written with an explicit stack.
std::string canonical(const Json& root) {
  // One container being written. It is visited once per member, with `next` marking where to go
  // on; the stack lives on the heap, so deep nesting does not use up the call stack.
  struct Frame {
    const Json* value;
    std::vector<std::pair<std::u16string, const Json*>> entries;  // a map's members, sorted
    size_t next = 0;
    bool opened = false;
  };
  std::string out;
  std::vector<Frame> stack;
  stack.push_back({&root, {}, 0, false});
  while (!stack.empty()) {
    // This reference dies at the next push_back, which may move the frames, so each branch pushes
    // last and does not touch f afterwards.
    Frame& f = stack.back();
    const Json& v = *f.value;
    if (v.is_object()) {
      if (!f.opened) {
        f.opened = true;
        for (auto it = v.begin(); it != v.end(); ++it)
          f.entries.emplace_back(QString::fromStdString(it.key()).toStdU16String(), &it.value());
        // UTF-16 order differs from UTF-8 byte order beyond U+FFFF: U+1F600 begins with the unit
        // D83D and sorts before U+FF5E, though its UTF-8 bytes sort after it. Sorting the UTF-8
        // strings would give such maps another key.
        std::sort(f.entries.begin(), f.entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        out += '{';
      }
      if (f.next == f.entries.size()) {
        out += '}';
        stack.pop_back();
        continue;
      }
      if (f.next > 0) out += ',';
      const auto& [key, child] = f.entries[f.next++];
      writeString(out, QString::fromStdU16String(key).toStdString());
      out += ':';
      stack.push_back({child, {}, 0, false});
    } else if (v.is_array()) {
      if (!f.opened) {
        f.opened = true;
        out += '[';
      }
      if (f.next == v.size()) {
        out += ']';
        stack.pop_back();
        continue;
      }
      if (f.next > 0) out += ',';
      stack.push_back({&v[f.next++], {}, 0, false});
    } else {
      // The unsigned test must precede the integer one, which is true for unsigned values too; a
      // number above the int64 range would otherwise be written wrongly. The integer 2 and the
      // real 2.0 give different texts, hence different keys.
      if (v.is_string()) writeString(out, v.get<std::string>());
      else if (v.is_boolean()) out += v.get<bool>() ? "true" : "false";
      else if (v.is_null()) out += "null";
      else if (v.is_number_unsigned()) out += std::to_string(v.get<std::uint64_t>());
      else if (v.is_number_integer()) out += std::to_string(v.get<std::int64_t>());
      else writeReal(out, v.get<double>());
      stack.pop_back();
    }
  }
  return out;
}

Json refusal(const std::string& code, const std::string& message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

}  // namespace

// Method "getCompanyType" with body {"b":1,"a":2} is hashed as
// {"body":{"a":2,"b":1},"method":"getCompanyType"}. The result is 64 lower-case hex digits.
QString standinDeckKey(const QString& method, const Json& body) {
  Json wrapped = Json::object();
  wrapped["method"] = method.toStdString();
  wrapped["body"] = body;
  const std::string text = canonical(wrapped);
  return QString::fromLatin1(
      QCryptographicHash::hash(QByteArray(text.data(), qsizetype(text.size())), QCryptographicHash::Sha256).toHex());
}

// An empty company means the whole workspace. Otherwise one company's answers go, and the
// workspace's entry with them once it is empty.
void DeckAnswerBook::forget(const QString& workspace, const QString& company) {
  if (company.isEmpty()) {
    answers.remove(workspace);
    return;
  }
  const auto it = answers.find(workspace);
  if (it == answers.end()) return;
  it->remove(company);
  if (it->isEmpty()) answers.erase(it);
}

// `workspaces` must not be null: its hook is replaced straight away.
std::shared_ptr<DeckAnswerBook> registerDeckAnswerRoutes(CloudStandin& standin, std::shared_ptr<WorkspaceBook> workspaces) {
  auto book = std::make_shared<DeckAnswerBook>();
  CloudStandin* self = &standin;
  // A company's answers go with its data and with the workspace's books.
  workspaces->forgetCompany = [weak = std::weak_ptr<DeckAnswerBook>(book), before = workspaces->forgetCompany](
                                  const std::string& workspace, const std::string& company) {
    // The hook set earlier still runs, and runs first. The weak pointer keeps the workspace book
    // from holding the answers alive; once they are gone, only the earlier hook has an effect.
    if (before) before(workspace, company);
    if (const auto b = weak.lock()) b->forget(QString::fromStdString(workspace), QString::fromStdString(company));
  };
  // The caller's standing in the selected workspace, and that workspace holding the named company: answers
  // are never kept or read for a company another workspace holds or nobody holds yet.
  auto gate = [workspaces](const RecordedRequest& request, WorkspaceRight right) -> std::optional<AccessRefusal> {
    // Plain membership is asked first, so someone failing it gets that refusal whichever right the
    // route needs.
    if (auto refused = refuseUnlessMember(*workspaces, request, WorkspaceRight::Read)) return refused;
    if (right != WorkspaceRight::Read)
      if (auto refused = refuseUnlessMember(*workspaces, request, right)) return refused;
    const std::string company = json::string(request.json(), "companyGuid").value_or(QString()).toStdString();
    if (company.empty()) return std::nullopt;  // the call's own check answers it
    std::string holder;
    try {
      // With no lookup set the holder stays empty, and each named company is then refused with
      // 403. A lookup that throws becomes a 500 instead of escaping the handler.
      holder = workspaces->companyHolder ? workspaces->companyHolder(company) : std::string();
    } catch (const std::exception&) {
      return AccessRefusal{500, refusal("internal", "The company could not be looked up.")};
    }
    if (holder.empty() || holder != request.header("x-account-id").toStdString())
      return AccessRefusal{403, refusal("company_not_in_workspace", "This company is not in the selected workspace.")};
    return std::nullopt;
  };
  standin.addRoute("POST", "/v1/rpc/prebuildDeckAnswer",
                   [self, book, gate, workspaces](const RecordedRequest& request, std::shared_ptr<Responder> r) {
                     // Kept answers are read by every member's phone: storing one is a write.
                     if (const auto refused = gate(request, WorkspaceRight::Sync)) {
                       r->replyJson(refused->status, refused->envelope);
                       return;
                     }
                     const Json args = request.json();
                     const auto company = json::string(args, "companyGuid");
                     const auto method = json::string(args, "method");
                     // This is a pointer, so `args` must stay alive as long as it is used.
                     const Json* body = json::object(args, "body");
                     if (!company || company->isEmpty() || !method || method->isEmpty() || !body) {
                       r->replyJson(400, refusal("invalid_request", "companyGuid, method and body are needed."));
                       return;
                     }
                     // Only reads: a prepared answer never writes.
                     const bool read = method->startsWith(QLatin1String("get")) || method->startsWith(QLatin1String("run"));
                     // The prefix decides: "getCompanyType" may be prepared, "setCompanyType" may
                     // not. getDeckAnswers would pass by its prefix, so it is named here.
                     if (!read || *method == QLatin1String("prebuildDeckAnswer") || *method == QLatin1String("getDeckAnswers")) {
                       r->replyJson(400, refusal("unsupported_method", "This method cannot be prepared."));
                       return;
                     }
                     // The inner read is the caller's own call: it passes the gate the direct call would.
                     RecordedRequest inner = request;
                     // The copy keeps the caller's headers, so the checks below see the same
                     // workspace but the inner call's path and body.
                     inner.path = QByteArray("/v1/rpc/") + method->toUtf8();
                     inner.body = QByteArray::fromStdString(body->dump());
                     std::optional<AccessRefusal> refused = refuseUnlessMember(*workspaces, inner, WorkspaceRight::Read);
                     if (!refused) refused = refuseUnlessCompanyHere(*workspaces, inner);
                     if (!refused && self->callGate())
                       if (auto direct = self->callGate()(inner)) refused = AccessRefusal{direct->first, direct->second};
                     if (refused) {
                       r->replyJson(refused->status, refused->envelope);
                       return;
                     }
                     // The answer is what the method's own route gives (the books' figures), else its fixture.
                     const auto keep = [book, account = QString::fromUtf8(request.header("x-account-id")), company = *company,
                                        key = standinDeckKey(*method, *body)](int status, const Json& envelope) {
                       // Only a 200 whose "data" is an object is kept, without its envelope. Any
                       // other reply leaves an earlier answer under the same key in place. The
                       // lambda holds copies of account, company and key, so it does not depend on
                       // the request still being there.
                       const Json* data = status == 200 ? json::object(envelope, "data") : nullptr;
                       if (data) book->answers[account][company].insert(key, *data);
                     };
                     // True means the reply goes through the callback, so the handler must return
                     // here or it would answer twice. False means nothing was served, and the
                     // fixtures are tried next.
                     if (self->serveInside(inner, [r, keep](int status, Json envelope) {
                           if (envelope.is_discarded()) envelope = refusal("invalid_reply", "The read did not answer JSON.");
                           keep(status, envelope);
                           // A status of 0 is passed on as 502; keep() has already seen the 0 and
                           // stored nothing.
                           r->replyJson(status == 0 ? 502 : status, envelope);
                         }))
                       return;
                     const auto reply = self->callReply(*method, *body);
                     if (!reply) {
                       r->replyJson(400, refusal("unsupported_method", "This method cannot be prepared."));
                       return;
                     }
                     // Error replies are relayed as well, with their own status; keep() sorts out
                     // which are stored.
                     keep(reply->first, reply->second);
                     r->replyJson(reply->first, reply->second);
                   });
  standin.addRoute("POST", "/v1/rpc/getDeckAnswers",
                   [book, gate](const RecordedRequest& request, std::shared_ptr<Responder> r) {
                     // Reading takes any member of the workspace, while preparing needs the sync
                     // right.
                     if (const auto refused = gate(request, WorkspaceRight::Read)) {
                       r->replyJson(refused->status, refused->envelope);
                       return;
                     }
                     const QString company = json::string(request.json(), "companyGuid").value_or(QString());
                     Json answers = Json::object();
                     const QHash<QString, Json> kept = book->of(QString::fromUtf8(request.header("x-account-id")), company);
                     // Each answer goes out under its hash, so a reader finds the one it wants by
                     // working out the same key from method and body.
                     for (auto it = kept.constBegin(); it != kept.constEnd(); ++it)
                       answers[it.key().toStdString()] = it.value();
                     r->replyJson(200, Json{{"ok", true}, {"data", {{"answers", answers}}}});
                   });
  return book;
}

void wireDeckAnswersRouteFile(CloudStandin& s, CloudAccountRoutes& r) {
  // r.workspaces has to be set before this runs.
  r.deckAnswers = registerDeckAnswerRoutes(s, r.workspaces);
}

}  // namespace cloud_standin
