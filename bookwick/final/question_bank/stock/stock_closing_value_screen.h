#pragma once
// What the closing stock is worth on a day: the stock headline's figure, how the books record it (from the
// inventory, typed in, or not available), and for an inventory figure a door to the godown ranking on the
// screen's current day. The texts are the reply's `presentation`; the lines are worded here.
#include "final/question_bank/stock/stock_question_texts.h"
#include "final/question_bank/stock/stock_page_doors.h"
#include "core/call_route.h"
#include "core/json.h"
#include "final/question_bank/stock/stock_report_lines.h"
#include "final/question_bank/stock/stock_closing_state.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

namespace stock_closing {

inline const QString kGeneralFailure = QStringLiteral("Stock value could not be loaded. Please retry.");
inline const QString kNoPresentation = QStringLiteral("Closing stock presentation is missing");

// The server's own sentence for a day outside the books or not covered, else `general`.
QString failureMessage(const std::exception& error, const QString& general);

}  // namespace stock_closing

class StockClosingValueScreenState : public StockClosingState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY linesChanged)

 public:
  explicit StockClosingValueScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, asOnYmd (or toYmd), call / api / rpc, periodApi.
  Q_INVOKABLE void open(const QVariantMap& properties);
  QCoro::Task<void> actFlow(QString action) override;

  QString title() const;

 protected:
  QCoro::Task<Json> fetch() override;
  bool canFetch() const override { return opened_; }

 private:
  void redraw() override;
  QString words(const char* key, const QString& fallback = {}) const;
};
