#pragma once

// A loopback HTTP server that holds every request until the test releases it: for what
// happens while pictures are on their way (how many are in flight, which arrive late).

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class HeldHttpServer : public QObject {
 public:
  HeldHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
      }
    });
  }

  QUrl url(const QString& path) const {
    return QUrl(QString("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(path));
  }
  // Requests received and not yet answered, by path.
  QStringList held() const {
    QStringList paths;
    for (const Held& h : held_) paths << h.path;
    return paths;
  }
  int received() const { return received_; }

  // Answers the held request for path (false when none is held); headers are added lines
  // ("Location: ...").
  bool release(const QString& path, const QByteArray& body, int status = 200,
               const QByteArray& headers = {}) {
    for (int i = 0; i < held_.size(); ++i) {
      if (held_[i].path != path) continue;
      const Held h = held_.takeAt(i);
      if (!h.socket) return false;
      QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) +
                         (status == 200   ? " OK"
                          : status == 302 ? " Found"
                                          : " Not Found") +
                         "\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\n" +
                         (headers.isEmpty() ? QByteArray() : headers + "\r\n") + "\r\n" + body;
      h.socket->write(reply);
      h.socket->disconnectFromHost();
      return true;
    }
    return false;
  }

  static QByteArray png(const QColor& color, QSize size = QSize(6, 6)) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }

 private:
  struct Held {
    QString path;
    QPointer<QTcpSocket> socket;
  };

  void read(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> first = buffer.left(buffer.indexOf("\r\n")).split(' ');
    buffer.remove(0, end + 4);
    if (first.size() < 2) return;
    held_.append({QString::fromUtf8(first[1]).mid(1), socket});
    ++received_;
  }

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffers_;
  QList<Held> held_;
  int received_ = 0;
};
