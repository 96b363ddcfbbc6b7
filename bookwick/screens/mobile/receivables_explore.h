#pragma once
// "Explore receivables": the sections of receivables questions the overview's last card leads to, one page
// per section listing its questions (main ones first, then the further ones), each opening its screen or
// shown as not available yet. Neither view reads data: both work on the overview's company and dates.
// Also the opener of the customer snapshot the sales deck's finder and the sales entity sheet use.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "screens/mobile/screen_pusher.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>
#include <vector>

namespace receivables_explore {

enum class Section { OutstandingAndAgeing, DueAndFollowUp, Collections, PaymentBehaviour, RiskAndExposure, AdvancesAndUnmatched };
enum class Target { Balances, Credits, Ageing, AgeingPast90, Chase, DueNext, Collections, PayingSlower, DataNa };

struct QuestionRef {
  const char* text;
  Target target;
  const char* code;
};

struct SectionTable {
  std::vector<QuestionRef> main, further;
};

struct SectionInfo {
  QString title, subtitle, icon;
};

SectionInfo infoOf(Section section);
const SectionTable& sectionTableOf(Section section);
// The main questions followed by the further ones.
std::vector<QuestionRef> questionsOf(Section section);
std::optional<Section> sectionFromIndex(int index);

struct Scope {
  QString companyGuid, companyName, fromDate, asOnDate;
};
// The screen a question opens with its properties; none for a question not available yet.
std::optional<std::pair<QString, QVariantMap>> destinationOf(const QuestionRef& question, const Scope& scope);

}  // namespace receivables_explore

// Builds the customer's scope (no comparison) and opens the customer snapshot; completes when it closes.
// The scope's check throws FormatError for a blank GUID or a bad date.
QCoro::Task<void> showCustomerSnapshot(QString companyGuid, QString companyName, QString fromDate, QString toDate,
                                       QString ledgerGuid, QString customerName);

struct ExploreQuestionRow {
  QString key, number, text;
  bool available = false;
  int position = 0;
  bool operator==(const ExploreQuestionRow&) const = default;
};

// The explore card's two rows and the section page's question list; taps push their screens.
class ReceivablesExploreState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int section READ section NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* questions READ questions CONSTANT)

 public:
  explicit ReceivablesExploreState(QObject* parent = nullptr);
  void setServices(ScreenPusherPtr pusher) { pusher_ = std::move(pusher); }

  // section (index), companyGuid, companyName, fromDate, asOnDate.
  Q_INVOKABLE void open(const QVariantMap& properties);
  // The card's row: pushes the section page.
  Q_INVOKABLE void openSection(int section);
  // The page's row: pushes the question's screen; a question not available does nothing.
  Q_INVOKABLE void openQuestion(int position);

  int section() const { return int(section_); }
  QString title() const;
  QString periodLine() const;
  // A section's fixed words and icon, for the card's two rows (they never change, so a call binds well).
  Q_INVOKABLE static QString sectionTitle(int section);
  Q_INVOKABLE static QString sectionSubtitle(int section);
  Q_INVOKABLE static QString sectionIcon(int section);
  KeyedListModelBase* questions() const { return questions_; }
  const receivables_explore::Scope& scope() const { return scope_; }

 Q_SIGNALS:
  void changed();

 private:
  void push(std::pair<QString, QVariantMap> destination);
  receivables_explore::Section section_ = receivables_explore::Section::OutstandingAndAgeing;
  receivables_explore::Scope scope_;
  ScreenPusherPtr pusher_ = std::make_shared<ScreenPusher>();
  KeyedListModel<ExploreQuestionRow>* questions_;
};
