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

// The plugin a message of Qt's names, or an empty string.
QString pluginNamed(const QString& message) {
    static const QRegularExpression named(QStringLiteral("platform plugin \"([^\"]*)\""));
    const auto match = named.match(message);
    return match.hasMatch() ? match.captured(1) : QString();
}

void appendOnce(QStringList& list, const QString& entry) {
    if (!list.contains(entry))
        list.append(entry);
}

// The one line for a start where no plugin started, from what Qt said on the way: a plugin that
// is missing names the package it comes with; one that is there and could not start (no display,
// no compositor) gives Qt's reason, since no package would help.
QString failureLine() {
    QStringList missing;
    QStringList failed;
    QStringList reasons;
    for (const HeldMessage& message : held) {
        const QString plugin = pluginNamed(message.text);
        if (plugin.isEmpty())
            appendOnce(reasons, message.text.trimmed());
        else if (message.text.contains(QLatin1String("even though it was found")))
            appendOnce(failed, plugin);
        else
            appendOnce(missing, plugin);
    }
    const auto quoted = [](const QStringList& plugins) {
        return QLatin1Char('"') + plugins.join(QStringLiteral("\" or \"")) + QLatin1Char('"');
    };
    QStringList parts;
    if (!failed.isEmpty()) {
        QString part = QStringLiteral("cannot start Qt's platform plugin %1").arg(quoted(failed));
        reasons.removeAll(QString());
        if (!reasons.isEmpty())
            part += QStringLiteral(" (%1)").arg(reasons.join(QStringLiteral("; ")));
        parts.append(part);
    }
    if (!missing.isEmpty()) {
        const bool wayland = !missing.filter(QStringLiteral("wayland")).isEmpty();
        parts.append(
            QStringLiteral("Qt's platform plugin %1 is missing (on Debian it comes with %2)")
                .arg(quoted(missing),
                     wayland ? QStringLiteral("qt6-wayland") : QStringLiteral("qt6-qpa-plugins")));
    }
    if (parts.isEmpty())
        return QStringLiteral("cannot start any of Qt's platform plugins");
    return parts.join(QStringLiteral("; ")) +
           QStringLiteral("; another one is chosen with -platform");
}

// What Qt says while it looks for a platform plugin is held back: when none starts, the one line
// below replaces it; when one does, it is passed on as it came.
void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        held.push_back({type, QByteArray(context.category), message});
        return;
    }
    if (!message.contains(QLatin1String("platform plugin")) && previousHandler != nullptr) {
        previousHandler(type, context, message);
        return;
    }
    const QString line = failureLine();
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
    previousHandler = nullptr;
}

}  // namespace quorvel::qt
