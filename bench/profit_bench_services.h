// The profit pages' services as the profit benches hand them over: a page's drill asks to open nothing.
#pragma once

#include "final/question_bank/profit/profit_inputs.h"

#include <QString>
#include <QVariantMap>

namespace bench_profit {

class NoOpenProfitServices : public ProfitServices {
 public:
  void open(const QString&, const QVariantMap&) override {}
};

}  // namespace bench_profit
