#pragma once
// The small running picture of the progress window: a ring of ten dots of
// which one, the brightest, goes round, one step every tenth of a second.
// It moves only while events are dispatched, like every other paint.

#include <QTimer>
#include <QWidget>

class Animacion : public QWidget {
 public:
  explicit Animacion(QWidget* parent = nullptr);
  void start() { timer_.start(); }
  void stop() { timer_.stop(); }
  bool running() const { return timer_.isActive(); }
  int frame() const { return frame_; }
  static constexpr int kFrames = 10;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer timer_;
  int frame_ = 0;
};
