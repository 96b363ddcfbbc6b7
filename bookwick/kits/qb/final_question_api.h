#pragma once
// The client of every call the Question Bank makes: the question list and the assistant's menu, generic
// answers, drills, subjects, the assistant's translation and model calls. Every call takes one road
// (request): the injected call route when there is one, else the cloud client. The object is itself a
// call route (customerRpc), the one screens opened from a question are given, so a dashboard's own
// subclass carries the calls of every screen opened from it.
//
// Hold it by shared_ptr: a call keeps the object alive until it ends.
#include "core/call_route.h"
#include "core/json.h"
#include "final_records/final_ask_menu.h"
#include "final_records/final_question_answer.h"
#include "final_records/final_question_drill.h"

#include <QString>
#include <QVariantMap>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class ApiClient;

struct FinalQuestionAnswerRequest {
  QString companyGuid;
  QString fromYmd;
  QString questionId;
  QString toYmd;
  std::shared_ptr<const Json> selections;  // a map, replaced whole; none sends an empty one
  bool exportCsv = false;
};

struct FinalQuestionDrillRequest {
  QString companyGuid;
  QString fromYmd;
  QString identity;
  QString questionId;
  std::shared_ptr<const Json> selections;  // a map, replaced whole; none sends an empty one
  QString toYmd;
  QString drillKind = QStringLiteral("row");  // "row", "voucher" or "hero"
  bool exportCsv = false;
};

class FinalQuestionApi : public CallRoute, public std::enable_shared_from_this<FinalQuestionApi> {
 public:
  // Neither given: calls go through the cloud route. A given client is used instead of it.
  explicit FinalQuestionApi(CallRoutePtr rpc = nullptr, std::shared_ptr<ApiClient> client = nullptr);
  ~FinalQuestionApi() override;

  // The shared default object, with nothing injected.
  static std::shared_ptr<const FinalQuestionApi> shared();

  // The question call of this object (on the base: request with the same two values).
  virtual QCoro::Task<Json> customerRpc(QString name, Json params) const;
  // As a route: this object, so two holders compare equal exactly when they hold the same API.
  CallRoutePtr customerRoute() const { return shared_from_this(); }
  QCoro::Task<Json> call(QString name, Json params) const final;
  // This object's own road (request) as a route, for the loaders it hands on (the sales bill's): unlike
  // customerRoute it never takes a subclass's customerRpc. Keeps the object alive while held.
  CallRoutePtr requestRoute() const;

  QCoro::Task<FinalQuestionShelf> directory() const;
  QCoro::Task<FinalAskMenu> askMenu() const;
  static FinalAskMenu parseAskMenu(const Json& reply) { return FinalAskMenu::parse(reply); }
  QCoro::Task<FinalQuestionAnswer> answer(FinalQuestionAnswerRequest request) const;
  QCoro::Task<FinalQuestionDrillResult> drill(FinalQuestionDrillRequest request) const;
  // Fails with the server's unavailable reason as its sentence (RefusalError) when it gives one.
  QCoro::Task<std::vector<Json>> subjects(QString companyGuid, QString questionId) const;
  QCoro::Task<Json> aiAskTranslate(QString lang, QStringList texts) const;
  QCoro::Task<Json> aiAskModel(QString prompt, QString userMessage) const;

  // The argument maps, in the order they are sent.
  static Json answerParams(const FinalQuestionAnswerRequest& request);
  static Json drillParams(const FinalQuestionDrillRequest& request);

 protected:
  // The injected call the one road takes first; a subclass may answer with its own.
  virtual CallRoutePtr injectedCall() const { return rpc_; }
  // The one road of every call: absent parameters reach an injected route as an empty map and the client
  // as absent.
  QCoro::Task<Json> request(QString name, std::optional<Json> params) const;
  QCoro::Task<Json> request(QString name) const;

 private:
  CallRoutePtr rpc_;
  std::shared_ptr<ApiClient> client_;
};

// The route an opener hands a page in its properties: the first of "rpc", "call" and "api" holding a call
// route or a question API (then its customerRpc); null when none does.
CallRoutePtr passedRouteOf(const QVariantMap& properties);
// passedRouteOf, else the cloud route.
CallRoutePtr questionRouteOf(const QVariantMap& properties);
