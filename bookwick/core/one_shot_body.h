#pragma once

#include <QByteArray>
#include <QIODevice>
#include <algorithm>
#include <cstring>

// A request body that can be read once. QNetworkAccessManager sends a request again by itself when the
// connection closes before the reply starts; it cannot rewind this body, so the request fails instead
// (ContentReSendError) and the caller, who knows whether a second send is safe, decides.
// Send it with its Content-Length set and QNetworkRequest::DoNotBufferUploadDataAttribute, parented to the
// reply.
class OneShotBody final : public QIODevice {
 public:
  explicit OneShotBody(QByteArray data) : data_(std::move(data)) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }
  bool reset() override { return false; }
  qint64 bytesAvailable() const override { return (data_.size() - pos_) + QIODevice::bytesAvailable(); }

 protected:
  qint64 readData(char* out, qint64 max) override {
    const qint64 n = std::min(max, qint64(data_.size()) - pos_);
    if (n <= 0) return pos_ >= data_.size() ? -1 : 0;
    std::memcpy(out, data_.constData() + pos_, size_t(n));
    pos_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray data_;
  qint64 pos_ = 0;
};
