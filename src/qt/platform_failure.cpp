#include "qt/platform_failure.h"

#include <QRegularExpression>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace quorvel::qt {

namespace {

QtMessageHandler previousHandler = nullptr;
QString missingPlugin;  // named by Qt's warning before it gives up

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool aboutPlugins = qstrcmp(context.category, "qt.qpa.plugin") == 0 ||
                              message.contains(QLatin1String("platform plugin"));
    if (type != QtFatalMsg && aboutPlugins) {
        static const QRegularExpression named(QStringLiteral("platform plugin \"([^\"]*)\""));
        const auto match = named.match(message);
        if (match.hasMatch())
            missingPlugin = match.captured(1);
        if (type != QtDebugMsg && type != QtInfoMsg)
            return;  // the line below says it, once
    }
    if (type == QtFatalMsg && aboutPlugins) {
        const QString package = missingPlugin.startsWith(QLatin1String("wayland"))
                                    ? QStringLiteral("qt6-wayland")
                                    : QStringLiteral("qt6-qpa-plugins");
        const QString line =
            missingPlugin.isEmpty()
                ? QStringLiteral("cannot start any of Qt's platform plugins")
                : QStringLiteral(
                      "cannot start Qt's platform plugin \"%1\" (on Debian it comes "
                      "with %2); another one is chosen with -platform")
                      .arg(missingPlugin, package);
        std::fprintf(stderr, "quorvel: %s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

PlatformFailureGuard::PlatformFailureGuard() : previous_(qInstallMessageHandler(onMessage)) {
    previousHandler = previous_;
}

PlatformFailureGuard::~PlatformFailureGuard() {
    qInstallMessageHandler(previous_);
    previousHandler = nullptr;
}

}  // namespace quorvel::qt
