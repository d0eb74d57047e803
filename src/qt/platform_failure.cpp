#include "qt/platform_failure.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quorvel::qt {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;  // Qt's messages while it starts, shown once it has started
QStringList triedPlugins;       // named by those messages, in the order Qt tried them

// What Qt says while it looks for a platform plugin is held back: when none starts, the one line
// below replaces it; when one does, it is passed on as it came.
void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        static const QRegularExpression named(QStringLiteral("platform plugin \"([^\"]*)\""));
        const auto match = named.match(message);
        if (match.hasMatch() && !triedPlugins.contains(match.captured(1)))
            triedPlugins.append(match.captured(1));
        held.push_back({type, QByteArray(context.category), message});
        return;
    }
    if (!message.contains(QLatin1String("platform plugin")) && previousHandler != nullptr) {
        previousHandler(type, context, message);
        return;
    }
    const bool wayland = !triedPlugins.filter(QStringLiteral("wayland")).isEmpty();
    QString line = QStringLiteral("cannot start any of Qt's platform plugins");
    if (!triedPlugins.isEmpty()) {
        line =
            QStringLiteral(
                "cannot start Qt's platform plugin \"%1\" (on Debian it comes with %2); "
                "another one is chosen with -platform")
                .arg(triedPlugins.join(QStringLiteral("\" or \"")),
                     wayland ? QStringLiteral("qt6-wayland") : QStringLiteral("qt6-qpa-plugins"));
    }
    std::fprintf(stderr, "quorvel: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

PlatformFailureGuard::PlatformFailureGuard() : previous_(qInstallMessageHandler(onMessage)) {
    previousHandler = previous_;
}

PlatformFailureGuard::~PlatformFailureGuard() {
    qInstallMessageHandler(previous_);
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (previous_ != nullptr)
            previous_(message.type, context, message.text);
        else
            std::fprintf(
                stderr, "%s\n",
                qFormatLogMessage(message.type, context, message.text).toLocal8Bit().constData());
    }
    held.clear();
    triedPlugins.clear();
    previousHandler = nullptr;
}

}  // namespace quorvel::qt
