#pragma once
// The start-up cover "启动封面": frameless, on top, our own picture on a key colour that
// is cut away, and a thin bar that the 10 ms timer moves on. The login window hides it.

#include <QImage>
#include <QTimer>
#include <QWidget>

class QProgressBar;

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    // The key colour around the picture, stored the old way ($00BBGGRR); never shown.
    static constexpr quint32 kKeyColour = 12571085;

    explicit SplashWindow(QWidget* parent = nullptr);

    int progress() const;
    bool progressShown() const;
    const QTimer& timer() const { return m_timer; }

public slots:
    // One tick: 3 more while the position is at most 190; the bar stops at its maximum.
    void advance();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QProgressBar* m_progress;
    QTimer m_timer;
};
