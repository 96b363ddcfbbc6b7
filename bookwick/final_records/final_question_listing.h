#pragma once
// One ready question of the server's question list. Immutable: the registry read and every area that
// builds a listing of its own (drill doors, the assistant's tests) go through the public constructor.
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// Every field of a listing but the four required ones, with the registry's defaults.
struct FinalQuestionListingDetails {
  std::optional<QString> destination;  // as stored; see destination()
  std::shared_ptr<const Json> subject;  // maps with text keys, or null for none
  std::optional<QString> focus;
  bool simpleAnswer = false;
  std::optional<QStringList> wiredAt;
  std::optional<QString> state;
  std::shared_ptr<const Json> tags;
  QStringList aliases;
  QStringList unsupportedPhrases;
  std::shared_ptr<const Json> defaults;
};

class FinalQuestionListing {
 public:
  using Details = FinalQuestionListingDetails;

  FinalQuestionListing(QString id, QString wording, QString family, QString basisLine, Details details = {});

  // A listing map of the registry. Throws FormatError when a required text is missing or a member has the
  // wrong kind.
  static FinalQuestionListing fromJson(const Json& map);

  const QString& id() const { return id_; }
  const QString& wording() const { return wording_; }
  const QString& family() const { return family_; }
  const QString& basisLine() const { return basisLine_; }
  const std::optional<QString>& storedDestination() const { return d_.destination; }
  const Json* subject() const { return d_.subject.get(); }
  const std::optional<QString>& focus() const { return d_.focus; }
  bool simpleAnswer() const { return d_.simpleAnswer; }
  const std::optional<QStringList>& wiredAt() const { return d_.wiredAt; }
  const std::optional<QString>& state() const { return d_.state; }
  // Objects, or nullptr when the registry gave none.
  const Json* tags() const { return d_.tags.get(); }
  const Json* defaults() const { return d_.defaults.get(); }
  const QStringList& aliases() const { return d_.aliases; }
  const QStringList& unsupportedPhrases() const { return d_.unsupportedPhrases; }

  // "built_receivables_ageing" for a callable "R2"; otherwise the stored destination.
  std::optional<QString> destination() const;
  // False for the two states that keep a question unanswerable.
  bool callable() const;
  QString unavailableReason() const;
  QString locationLabel() const;

 private:
  QString id_;
  QString wording_;
  QString family_;
  QString basisLine_;
  Details d_;
};
