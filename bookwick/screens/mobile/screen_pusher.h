#pragma once
// Pushes a registry page with its properties and gives what it closed with; its own body is the navigator's,
// and a test derives and overrides it.
#include "kits/base/navigator.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <qcoro/qcorotask.h>

class ScreenPusher {
 public:
  ScreenPusher() = default;
  virtual ~ScreenPusher() = default;
  ScreenPusher(const ScreenPusher&) = delete;
  ScreenPusher& operator=(const ScreenPusher&) = delete;

  virtual QCoro::Task<QVariant> push(QString id, QVariantMap properties) {
    co_return co_await Navigator::instance().push(std::move(id), std::move(properties));
  }
};

using ScreenPusherPtr = std::shared_ptr<ScreenPusher>;
