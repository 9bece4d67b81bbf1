// How long the GUI thread leaves an event waiting: a thread of its own posts the time to the GUI
// thread every millisecond, and the GUI thread notes how late each post is handled, and how much
// CPU time of its own it used since it handled the one before. Whatever holds the GUI thread,
// its own work or another thread or process taking its core, shows in the lateness; only its
// own work in the CPU time.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <ctime>

// The CPU time the calling thread has used, in ms.
inline double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

class LatenessProbe : public QThread {
public:
    LatenessProbe() {
        clock_.start();
        start();
    }
    ~LatenessProbe() override {
        quit();
        wait();
    }
    // The longest lateness since the last reset, in ms; on the GUI thread.
    double longest() const { return longest_; }
    // The most CPU time the GUI thread used between two posts handled, since the last reset.
    double longestCpu() const { return longestCpu_; }
    // How many posts the GUI thread has handled.
    long handled() const { return handled_; }
    void reset() {
        longest_ = 0;
        longestCpu_ = 0;
        lastCpu_ = threadCpuMs();
    }

protected:
    void run() override {
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QMetaObject::invokeMethod(
                qApp,
                [this, sent = clock_.nsecsElapsed()] {
                    longest_ = std::max(longest_, double(clock_.nsecsElapsed() - sent) / 1e6);
                    const double cpu = threadCpuMs();
                    longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
                    lastCpu_ = cpu;
                    ++handled_;
                },
                Qt::QueuedConnection);
        });
        timer.start(1);
        exec();
    }

private:
    QElapsedTimer clock_;
    double longest_ = 0;
    double longestCpu_ = 0;
    long handled_ = 0;
    double lastCpu_ = threadCpuMs(); // only ever read and written on the GUI thread
};
