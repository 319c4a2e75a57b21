// Shows the globe and the ring as the home page places them (a square stage of
// min(650, W - 24, H - 10) centred in a 1280 x 820 window), built in C++ without the rest of
// the application, and measures it.
//   --frames N        CPU cost per frame over N frames after a warm-up: prints the median and the
//                     95th percentile of the render thread's sync + render time and of the whole
//                     process's CPU time between two frames (llvmpipe rasterises on the CPU).
//   --idle S          process CPU use over S seconds with the globe turning.
//   --hidden          with --idle: hide the window first (the tray case).
//   --connect CODE    connected to a server of that flag code (label from --label).
//   --reduce-motion   the platform disables animations (stable pictures).
//   --shot PATH       write a grab of the window after --shot-after ms (3000), then quit.
#include "desktop_connection_ring.h"
#include "tovra_globe_background.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOptions({{"frames", "Frames to measure.", "n"}, {"idle", "Seconds of idle CPU.", "s"},
                    {"hidden", "Hide the window for --idle."}, {"connect", "Flag code.", "code"},
                    {"label", "Server label.", "text", "Tokyo, Japan"},
                    {"reduce-motion", "No animations."}, {"shot", "Grab to this PNG.", "path"},
                    {"shot-after", "Milliseconds before the grab.", "ms", "3000"}});
    cli.process(app);

    // The home page's stage: a square of min(650, W - 24, H - 10) centred in the window.
    QQuickWindow scene;
    QQuickWindow *window = &scene;
    window->setTitle(QStringLiteral("globe bench"));
    window->setColor(QColor(0x08, 0x0A, 0x16));
    window->resize(1280, 820);
    const double side = std::max(1.0, std::min({650.0, 1280.0 - 24, 820.0 - 10}));
    auto *globe = new TovraGlobeBackground(window->contentItem());
    auto *ring = new DesktopConnectionRing(window->contentItem());
    const QString code = cli.value("connect");
    for (QQuickItem *item : {static_cast<QQuickItem *>(globe), static_cast<QQuickItem *>(ring)}) {
        item->setSize(QSizeF(side, side));
        item->setPosition(QPointF((1280 - side) / 2, (820 - side) / 2));
    }
    globe->setReduceMotion(cli.isSet("reduce-motion"));
    ring->setReduceMotion(cli.isSet("reduce-motion"));
    globe->setLabel(cli.value("label"));
    globe->setFlagCode(code);
    globe->setConnected(!code.isEmpty());
    ring->setPhase(code.isEmpty() ? DesktopConnectionRing::Idle : DesktopConnectionRing::Connected);
    window->show();

    if (cli.isSet("shot")) {
        // Long enough for the data to load and the camera to settle.
        // Qt Quick advances animations by one vsync per frame: on a slow software rasteriser the
        // camera needs more wall time than its 1350 ms.
        QTimer::singleShot(cli.value("shot-after").toInt(), window, [&] {
            const bool ok = window->grabWindow().save(cli.value("shot"));
            app.exit(ok ? 0 : 1);
        });
        return app.exec();
    }

    if (cli.isSet("frames")) {
        const int wanted = cli.value("frames").toInt();
        constexpr int warmUp = 30;
        std::mutex lock;
        std::vector<double> renderMs, processMs;
        QElapsedTimer frameTimer;
        double lastCpu = 0;
        int seen = 0;
        // Both run on the render thread.
        QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] { frameTimer.start(); },
                         Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::afterRendering, window, [&] {
            const double render = frameTimer.nsecsElapsed() / 1e6;
            const double cpu = processCpuMs();
            std::lock_guard guard(lock);
            if (++seen > warmUp) {
                renderMs.push_back(render);
                processMs.push_back(cpu - lastCpu);
            }
            lastCpu = cpu;
        }, Qt::DirectConnection);
        QTimer poll;
        QElapsedTimer wall;
        wall.start();
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            std::lock_guard guard(lock);
            if (int(renderMs.size()) < wanted)
                return;
            const double seconds = wall.elapsed() / 1e3;
            std::printf("frames %d fps %.1f render_median_ms %.3f render_p95_ms %.3f process_cpu_median_ms %.3f "
                        "process_cpu_p95_ms %.3f\n",
                        wanted, (seen) / seconds, percentile(renderMs, 0.5), percentile(renderMs, 0.95),
                        percentile(processMs, 0.5), percentile(processMs, 0.95));
            app.exit(0);
        });
        poll.start(100);
        return app.exec();
    }

    if (cli.isSet("idle")) {
        const int seconds = cli.value("idle").toInt();
        double startCpu = 0;
        QElapsedTimer wall;
        // Measure from a settled start: data loaded, first frames shown.
        QTimer::singleShot(1500, window, [&] {
            if (cli.isSet("hidden"))
                window->hide();
            startCpu = processCpuMs();
            wall.start();
            QTimer::singleShot(seconds * 1000, window, [&] {
                const double cpu = processCpuMs() - startCpu;
                const double ms = double(wall.elapsed());
                std::printf("idle_seconds %.1f cpu_ms %.1f cpu_percent_of_one_core %.2f\n", ms / 1e3, cpu,
                            100.0 * cpu / ms);
                app.exit(0);
            });
        });
        return app.exec();
    }
    return app.exec();
}
