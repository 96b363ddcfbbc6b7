#pragma once
// The sheet that asks which name was meant when a typed name matched several in the books: the first six
// candidates, each closing the sheet with its row, and "None of these, search", which closes it asking for
// the full picker. It opens over the page of the caller's dialog host.
#include "ai_ask/ai_ask_names.h"
#include "final/ai_ask/ai_ask_screen_services.h"
#include "kits/base/keyed_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

struct AiAskNameSheetRow {
  QString rowKey;  // "ai-ask-name-<guid>"
  QString title;
  QString subtitle;
  int index = 0;  // the candidate's place, what a tap answers
  bool operator==(const AiAskNameSheetRow&) const = default;
};

class AiAskNameSheetState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("given by showAiAskNameSheet")
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString caption READ caption CONSTANT)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
 public:
  static constexpr int kShown = 6;
  // What the sheet answers besides a row's index.
  static constexpr int kSearch = -1;
  static constexpr int kClosed = -2;

  AiAskNameSheetState(const QString& kindWord, const QString& name, const QList<ai_ask::AiAskNameScore>& candidates,
                      QObject* parent = nullptr);
  QString title() const { return title_; }
  QString caption() const { return caption_; }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<AiAskNameSheetRow>& rowList() const { return rows_->rows(); }

  // The choice an answer of the sheet stands for; none when it closed without one.
  static std::optional<AiAskNameChoice> choiceOf(const QVariant& answer, const QList<ai_ask::AiAskNameScore>& candidates);

 private:
  QString title_;
  QString caption_;
  KeyedListModel<AiAskNameSheetRow>* rows_;
};

// None when the sheet closed without a choice, or at once without a host.
QCoro::Task<std::optional<AiAskNameChoice>> showAiAskNameSheet(DialogHost* host, QString kindWord, QString name,
                                                               QList<ai_ask::AiAskNameScore> candidates);
